// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every test and benchmark program: the process-wide notification center, which the program's
// platform assembler installs, so that the stores, caches and the database have it to post to wherever a test
// builds them, and the build tree's folder of engine modules, which an installed program finds beside itself.
// Every other service a test needs it builds and installs itself.
#include "Platform/base/EngineModule.h"
#include "Platform/base/NotificationCenter.h"

namespace
{

const bool notificationCenterInstalled = [] {
    Platform::NotificationCenter::install(std::make_unique<Platform::NotificationCenter>());
    return true;
}();

const bool moduleFolderAdded = [] {
    Platform::EngineModule::addFolder(QStringLiteral(CLIPNEST_MODULE_DIR));
    return true;
}();

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestDataFolder.h"

#include "Platform/base/Paths.h"

#include <QStandardPaths>

TestDataFolder::TestDataFolder()
{
    QStandardPaths::setTestModeEnabled(true);
    Platform::Paths::setRoot(m_dir.path());
}

TestDataFolder::~TestDataFolder()
{
    // The root is reset before m_dir is destroyed and removes the folder it pointed to.
    Platform::Paths::setRoot({});
}

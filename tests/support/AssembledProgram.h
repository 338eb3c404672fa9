// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/app/Program.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"

#include <chrono>
#include <memory>

/// The program put together in-process the way main() does, for tests that drive it on the test's display.
/// The toast and review services are left out, and so is everything after the last stage asked for.
namespace AssembledProgram
{

enum class Stage
{
    capture,
    actions,
    systemTrayIcon
};

struct Options
{
    Stage last = Stage::capture;
    /// Without it the capture path runs with no side list watching the store.
    bool list = true;
    /// Off for a test that must change the preferences before the store is set up.
    bool setUpStore = true;
    /// As the launch does once the store is there.
    bool loadFolders = false;
};

inline std::unique_ptr<Clipnest::Program> assemble(const Options& options = {})
{
    using namespace Clipnest;
    using namespace std::chrono_literals;
    auto program = std::make_unique<Program>();
    assemblePlatform(*program);
    Database::Options database;
    // Saved soon after each change, so a test finds it in the store file without waiting long.
    database.saveDelay = 50ms;
    assembleModel(*program, std::move(database));
    assembleEnrichment(*program);
    assembleSettings(*program);
    assembleWindows(*program);
    if (options.list)
        assembleList(*program);
    assemblePaste(*program);
    assembleCapture(*program);
    if (options.last != Stage::capture)
        assembleActions(*program);
    if (options.last == Stage::systemTrayIcon)
        assembleTray(*program);
    if (options.setUpStore)
        Database::shared().setup(false);
    if (options.loadFolders)
        program->folderLoader->load(Database::shared().backgroundContext());
    return program;
}

} // namespace AssembledProgram

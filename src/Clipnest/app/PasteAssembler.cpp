// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/StoredClipSources.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/ClipPasting.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Platform/pasteboard/Pasteboard.h"

namespace Clipnest
{

// Assembles the way back out of the program: writing a clip to the clipboard, then typing a paste
// into the previous application. The copy and paste services are made first, and both the clip
// lists' job queue and the paste stacks are built on that same pair. It uses the keyboard,
// transforms, presenter and store made by earlier assemblers.
void assemblePaste(Program& program)
{
    // The writer puts clips and stack entries back on the clipboard; the synthetic paste brings the previous
    // application to the front and types Ctrl+V into it.
    program.copyService = std::make_unique<CopyService>(
        Platform::Pasteboard::general(),
        [&transforms = *program.transforms](const QString& text) { return transforms.applyCopyPasteTransforms(text); },
        storedClipSources(ItemMetaService::shared(), ImageService::shared(), BookmarkService::shared(),
                          Database::shared()));
    CopyService::install(program.copyService.get());
    program.pasteService = std::make_unique<PasteService>(
        *program.keyboard,
        [] {
            // Asked at paste time, not here: the frontmost service belongs to capture, which is
            // assembled after paste, so this callable must not run during assembly. No frontmost
            // application gives an empty result.
            const std::optional<Platform::RunningApplication> app = FrontmostService::shared().frontmostApp();
            return app ? std::optional(PreviousApplication{app->window, app->processIdentifier, app->bundleIdentifier})
                       : std::nullopt;
        },
        [&presenter = *program.presenter] { presenter.requestAccessibility(); });
    PasteService::install(program.pasteService.get());
    // The clip lists' copies and pastes take their turns on one queue.
    program.clipJobs = std::make_unique<ClipJobs>(ClipJobs::road(*program.copyService, *program.pasteService));
    ClipJobs::install(program.clipJobs.get());
    // The side list was already created with these list services, so nothing in a list may count
    // on copying or pasting before this point.
    program.listServices.copy = program.copyService.get();
    program.listServices.jobs = program.clipJobs.get();
    // The stacks get their own pasting object over the shared copy and paste services, apart from
    // the lists' job queue. It is declared before the stack manager, which borrows it.
    program.stackPasting = std::make_unique<ClipPasting>(*program.copyService, *program.pasteService);
    program.pasteStacks = std::make_unique<PasteStackManager>(
        *program.stackPasting, [&store = *program.store] { return store.preference(); }, PasteStackWindow::factory());
}

} // namespace Clipnest

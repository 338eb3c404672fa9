// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/actions/GlobalActionService.h"
#include "Clipnest/actions/ShortcutHandlers.h"
#include "Clipnest/actions/UpdateService.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/TextRecognition.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/tray/StatusMenu.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/screencapture/ScreenCaptureService.h"

namespace Clipnest
{

void assembleActions(Program& program)
{
    UpdateService::install(std::make_unique<UpdateService>());
    program.captureText = std::make_unique<CaptureTextManager>(CaptureTextManager::Collaborators{
        .canRecordScreen = &Platform::ScreenCaptureService::canRecordScreen,
        .captureRegion = [&screenCapture = *program.screenCapture](
                             CaptureTextManager::PictureDone done) { screenCapture.capture(std::move(done)); },
        .recognizeText = [](const QImage& image) { return TextRecognition::recognizeText(image); },
    });
    CaptureTextManager* captureText = program.captureText.get();
    QObject::connect(captureText, &CaptureTextManager::screenCaptureAccessRequested, program.presenter.get(),
                     &WindowPresenter::requestScreenCapture);
    QObject::connect(captureText, &CaptureTextManager::hideSideWindowRequested, program.sideWindowController.get(),
                     [&sideWindowController = *program.sideWindowController] { sideWindowController.hide(true); });
    QObject::connect(captureText, &CaptureTextManager::clipboardWriteRequested, captureText,
                     &CaptureTextManager::writeToClipboard);
    // On the flow's queue, so the clip is queued before the flow ends; the capture path takes it from any thread.
    QObject::connect(
        captureText, &CaptureTextManager::clipAddRequested, program.clipboard.get(),
        [&clipboard = *program.clipboard](const QString& text) { clipboard.addItem(std::nullopt, text); },
        Qt::DirectConnection);
    program.globalAction = std::make_unique<GlobalActionService>(
        *program.store, GlobalActionService::Collaborators{
                            .pasteNextFromStack = [&stacks = *program.pasteStacks] { stacks.pasteNext(); },
                            .actOnSideWindowSelection =
                                [&sideList = *program.sideList](Preference::CopyPasteAction action) {
                                    sideList.actions().performCopyPasteAction(action);
                                },
                        });
    // Actions left unset belong to windows and services that are not part of the program yet.
    program.shortcutHandlers = std::make_unique<ShortcutHandlers>(
        *program.shortcuts, Platform::NotificationCenter::defaultCenter(), *program.store,
        ShortcutHandlers::Actions{
            .showMainWindow = [&main = *program.mainWindow] { main.show(Category::all()); },
            .togglePasteStack = [&stacks = *program.pasteStacks] { StatusMenu::togglePasteStack(stacks); },
            .runGlobalAction = [&globalAction = *program.globalAction] { globalAction.run(); },
            .readClipboard = [&clipboard = *program.clipboard] { clipboard.tick(); },
            .setShowsSideWindow = [&sideWindowController = *program.sideWindowController](
                                      bool shows) { sideWindowController.setShowsSideWindow(shows); },
            .captureText = [&captureText = *program.captureText] { captureText.captureText(); },
        });
}

} // namespace Clipnest

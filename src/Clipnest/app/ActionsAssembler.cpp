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

// Creates the update service, the text capture, the global action and the shortcut handlers, and
// connects their signals to the windows, the clipboard and the paste stacks. The objects do not
// know their receivers; a request travels from a shortcut signal to a lambda or slot here and on
// to the object that does the work. The members of Program that are dereferenced here, such as the
// store, the shortcut service, the clipboard and both window controllers, must exist before the
// call.
void assembleActions(Program& program)
{
    // The default constructor reads the application version once, so the version must be set on
    // the application before this line; one set later would not be compared.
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
    // The controller is also the context object, so the connection ends with it and the captured
    // reference is not used after its destruction. The other lambdas connected below follow the
    // same pattern.
    QObject::connect(captureText, &CaptureTextManager::hideSideWindowRequested, program.sideWindowController.get(),
                     [&sideWindowController = *program.sideWindowController] { sideWindowController.hide(true); });
    // writeToClipboard is static, and captureText serves as the context: an emission from another
    // thread is queued to the thread that captureText lives on.
    QObject::connect(captureText, &CaptureTextManager::clipboardWriteRequested, captureText,
                     &CaptureTextManager::writeToClipboard);
    // On the flow's queue, so the clip is queued before the flow ends; the capture path takes it from any thread.
    QObject::connect(
        captureText, &CaptureTextManager::clipAddRequested, program.clipboard.get(),
        [&clipboard = *program.clipboard](const QString& text) { clipboard.addItem(std::nullopt, text); },
        Qt::DirectConnection);
    program.globalAction = std::make_unique<GlobalActionService>(*program.store);
    QObject::connect(program.globalAction.get(), &GlobalActionService::pasteFromStackRequested,
                     program.pasteStacks.get(), &PasteStackManager::pasteNext);
    QObject::connect(program.globalAction.get(), &GlobalActionService::sideWindowActionRequested,
                     program.sideList.get(), [&sideList = *program.sideList](Preference::CopyPasteAction action) {
                         sideList.actions().performCopyPasteAction(action);
                     });
    // No key is bound yet. The delegate calls registerShortcuts() during its set-up, by which time
    // the connections below must be in place, or an early press would signal to nobody.
    program.shortcutHandlers = std::make_unique<ShortcutHandlers>(
        *program.shortcuts, Platform::NotificationCenter::defaultCenter(), *program.store);
    ShortcutHandlers* handlers = program.shortcutHandlers.get();
    // The category is passed anew on every request, so the window is asked for all clips whatever
    // it showed before.
    QObject::connect(handlers, &ShortcutHandlers::mainWindowRequested, program.mainWindow.get(),
                     [&main = *program.mainWindow] { main.show(Category::all()); });
    QObject::connect(handlers, &ShortcutHandlers::pasteStackToggleRequested, program.pasteStacks.get(),
                     [&stacks = *program.pasteStacks] { StatusMenu::togglePasteStack(stacks); });
    QObject::connect(handlers, &ShortcutHandlers::globalActionRequested, program.globalAction.get(),
                     [&globalAction = *program.globalAction] { globalAction.run(); });
    QObject::connect(handlers, &ShortcutHandlers::clipboardReadRequested, program.clipboard.get(),
                     [&clipboard = *program.clipboard] { clipboard.tick(); });
    // The flag goes straight through to the controller: a move to the next edge arrives here as
    // false and, 200 ms later, as true.
    QObject::connect(handlers, &ShortcutHandlers::sideWindowShowRequested, program.sideWindowController.get(),
                     &SideWindowController::setShowsSideWindow);
    QObject::connect(handlers, &ShortcutHandlers::captureTextRequested, captureText,
                     [captureText] { captureText->captureText(); });
}

} // namespace Clipnest

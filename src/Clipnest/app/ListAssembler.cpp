// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/FileService.h"
#include "Clipnest/enrichment/FileThumbnailService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/preview/EditItemView.h"
#include "Clipnest/preview/PreviewServices.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/events/GlobalShortcutService.h"

#include <QPointer>

namespace Clipnest
{

// Builds the side window's clip list and connects its requests to the rest of the program. The
// list state is made at launch, while its view comes from a factory handed to the window
// controller, and both reach other services through signals and callables that read current values
// when they run. The editor and picture helpers take their optional services as pointers that are
// null when a service is not installed, so a view built from them has to cope with the gaps. The
// settings, windows and model parts of the program must be filled in before the list is assembled.
void presentEditor(const ClipboardItem& item)
{
    WindowPresenter& presenter = WindowPresenter::shared();
    auto* editor = new EditItemView(item, TransformManager::shared(),
                                    {.database = installed<Database>(),
                                     .transforms = installed<TransformService>(),
                                     .links = installed<LinkService>()});
    // The presenter's window is looked up when the request arrives, because the editor is not in
    // it yet at this point; there may be none, hence the check. With the editor as context, the
    // connection ends when the editor does.
    QObject::connect(editor, &EditItemView::dismissRequested, editor, [&presenter] {
        if (QWidget* window = presenter.window())
            window->close();
    });
    presenter.present(EditItemView::title(), editor, EditItemView::contentSize);
}

ClipPictures installedClipPictures()
{
    // These four are taken through shared(), so the enrichment services must be installed before
    // this is called; the preview services below go through installed() and may be null.
    ClipPictures pictures = ClipPictures::fromServices(ImageService::shared(), LinkService::shared(),
                                                       FileThumbnailService::shared(), IconService::shared());
    pictures.previews = {.database = installed<Database>(),
                         .images = installed<ImageService>(),
                         .bookmarks = installed<BookmarkService>(),
                         .icons = installed<IconService>()};
    return pictures;
}

// Dereferences the store, folder loader, settings, peer sharing, side window controller and
// shortcuts straight away, so their assemblers must have run. The order within matters too: the
// list state comes first, its connections next, and the controller gets the list last, once its
// actions are wired.
void assembleList(Program& program)
{
    // The side window's list state lives as long as the program; the side window shows it. Its selection is
    // where new clips are filed, and it reloads on sync switches and resets when the side window hides.
    program.sideList =
        std::make_unique<ClipListState>(ClipListState::Place::side, Database::shared(), program.listServices,
                                        [&store = *program.store] { return store.preference(); });
    // Connected as soon as the list exists, so that a selection set from here on reaches the
    // controller, which needs it to know where new clips are filed.
    QObject::connect(&program.sideList->sideWindowState(), &SideWindowState::selectionSet,
                     program.sideWindowController.get(), &SideWindowController::setSelection);
    // Passes a callable instead of a copy, so the list sees the loader's folders as they are at
    // each call, including changes made after launch.
    program.sideList->setFolders([&folders = *program.folderLoader] { return folders.folders(); });
    SettingsManager* settings = program.settings.get();
    QObject::connect(&program.sideList->keyMap(), &ClipKeyMap::openSettingsRequested, settings,
                     [settings] { settings->open(Route::settingsGeneral); });
    ClipActions& actions = program.sideList->actions();
    QObject::connect(&actions, &ClipActions::openCollectionSettingsRequested, settings,
                     [settings] { settings->open(Route::settingsFolders); });
    actions.setSharesNearby(true);
    // The sharing manager is the context object as well as the target, so Qt drops the connection
    // if it is destroyed and the captured reference is not used after that.
    QObject::connect(&actions, &ClipActions::peerShareRequested, program.peerShare.get(),
                     [&share = *program.peerShare](const ClipboardItem& item) { share.show(&item); });
    QObject::connect(&actions, &ClipActions::editRequested, &actions, presentEditor);
    // The file service is a temporary made for each request, so nothing is kept between two opened
    // links.
    QObject::connect(&actions, &ClipActions::openUrlRequested, &actions,
                     [](const QUrl& url) { FileService().open(url); });
    // The side window's view is built with the window, on its first show: an idle program holds none of its
    // widgets. It shows the list, and resets it when it hides.
    SideWindowController& sideWindowController = *program.sideWindowController;
    // Runs later than this function, so it captures only references to objects that outlive the
    // call: the program and its controller, not locals. The main window, folder loader and
    // settings are read from the program when the view is built, and must still be there then.
    const auto makeView = [&program, &sideWindowController]() -> SideWindowView* {
        auto* view =
            new SideWindowView(*program.sideList, *program.store,
                               {.isMovable = [&sideWindowController] { return sideWindowController.isMovable(); },
                                .hasMainWindow = true,
                                .keyHandler = &sideWindowController.window().keyHandler()},
                               installedClipPictures());
        // The view only asks to be hidden; the controller does it. The controller is the context,
        // so these requests stop with whichever of the two goes first.
        QObject::connect(view, &SideWindowView::hideRequested, &sideWindowController,
                         [&sideWindowController] { sideWindowController.hide(true); });
        QObject::connect(view, &SideWindowView::toggleMovableRequested, &sideWindowController,
                         &SideWindowController::toggleMovable);
        QObject::connect(view, &SideWindowView::showMainWindowRequested, program.mainWindow.get(),
                         [&main = *program.mainWindow] { main.show(Category::all()); });
        view->setCollections(*program.folderLoader);
        QObject::connect(view, &SideWindowView::manageCollectionsRequested, program.settings.get(),
                         [&settings = *program.settings] { settings.open(Route::settingsFolders); });
        return view;
    };
    // The combination is asked for through a callable, so a shortcut the user changes later is
    // picked up without attaching the list again.
    sideWindowController.attachList(*program.sideList, makeView, [&shortcuts = *program.shortcuts] {
        return shortcuts.combination(GlobalShortcuts::toggleSideWindow());
    });
}

} // namespace Clipnest

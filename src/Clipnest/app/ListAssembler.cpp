// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/preview/EditItemView.h"
#include "Clipnest/preview/PreviewServices.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/CompactManager.h"
#include "Clipnest/windows/CompactWindow.h"
#include "Clipnest/windows/MainManager.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/events/GlobalShortcutService.h"

#include <QPointer>

namespace Clipnest
{

namespace
{

/// A service whose set-up failed is absent; the previews then show what they can without it.
template <typename T> T* installed()
{
    return T::isInstalled() ? &T::shared() : nullptr;
}

} // namespace

void presentEditor(const ClipboardItem& item)
{
    WindowPresenter& presenter = WindowPresenter::shared();
    auto* editor = new EditItemView(item, TransformManager::shared(),
                                    {.database = installed<Database>(),
                                     .transforms = installed<TransformService>(),
                                     .links = installed<LinkService>()},
                                    [&presenter] {
                                        if (QWidget* window = presenter.window())
                                            window->close();
                                    });
    presenter.present(EditItemView::title(), editor, EditItemView::contentSize);
}

ClipPictures installedClipPictures()
{
    ClipPictures pictures = ClipPictures::fromServices();
    pictures.previews = {.database = installed<Database>(),
                         .images = installed<ImageService>(),
                         .bookmarks = installed<BookmarkService>(),
                         .icons = installed<IconService>()};
    return pictures;
}

void assembleList(Program& program)
{
    // The side window's list state lives as long as the program; the side window shows it. Its selection is
    // where new clips are filed, and it reloads on sync switches and resets when the side window hides.
    program.sideList = std::make_unique<ItemsHolder>(ItemsHolder::Place::compact, Database::shared(),
                                                     [&store = *program.store] { return store.preference(); });
    program.sideList->compactState().setWriteThrough(
        [&compact = *program.compact](const ItemsHolder::Compact::Selection& selection) {
            compact.setSelection(selection);
        });
    program.sideList->setOpenSettings([&settings = *program.settings] { settings.open(Route::settingsGeneral); });
    program.sideList->setFolders([&folders = *program.folderLoader] { return folders.folders(); });
    program.sideList->setOpenCollectionSettings(
        [&settings = *program.settings] { settings.open(Route::settingsFolders); });
    program.sideList->setPeerShare([&share = *program.peerShare](const ClipboardItem& item) { share.show(&item); });
    program.sideList->setEditItem(presentEditor);
    // The side window's view is built with the window, on its first show: an idle program holds none of its
    // widgets. It shows the list, and resets it when it hides.
    CompactManager& compact = *program.compact;
    const auto makeView = [&program, &compact]() -> SideWindowView* {
        auto* view =
            new SideWindowView(*program.sideList, *program.store,
                               {.hide = [&compact] { compact.hide(true); },
                                .isMovable = [&compact] { return compact.isMovable(); },
                                .toggleMovable = [&compact] { compact.toggleMovable(); },
                                .showMainWindow = [&main = *program.mainWindow] { main.show(Category::all()); },
                                .keyHandler = &compact.window().keyHandler()},
                               installedClipPictures());
        view->setCollections(*program.folderLoader,
                             [&settings = *program.settings] { settings.open(Route::settingsFolders); });
        return view;
    };
    compact.attachList(*program.sideList, makeView, [&shortcuts = *program.shortcuts] {
        return shortcuts.combination(GlobalShortcuts::toggleSideWindow());
    });
}

} // namespace Clipnest

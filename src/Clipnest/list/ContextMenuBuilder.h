// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/enrichment/Browser.h"
#include "Clipnest/enrichment/DesktopEntry.h"
#include "Clipnest/enrichment/FileService.h"
#include "Clipnest/list/ClipAction.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/Transform.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace Clipnest
{

class ClipListState;

/// The menu of one clip, as its right click and its cell's menu button open it. It is built afresh each time,
/// from the clip and from the collections, transforms and applications as they are then; its entries keep
/// what they act on, so a menu left open acts on the clip as it was when it opened. Most entries hand an
/// action to the list state, so an entry runs the same code as its key; opening, revealing, saving and
/// sharing go to the desktop's services directly. Main thread.
class ContextMenuBuilder
{
public:
    /// What the menu reaches beyond the list state; an empty function disables the entries that need it.
    struct Services
    {
        /// The collections of the collection submenu, in the order it lists them.
        std::function<std::vector<Folder>()> folders = {};
        /// Every transform; the menu offers the activated ones, by name.
        std::function<std::vector<Transform>()> transforms = {};
        std::function<QList<Browser>()> browsers = {};
        /// The applications that open files of a MIME type.
        std::function<QList<DesktopEntry>(const QString& mimeType)> applications = {};
        /// Opens the settings window on its collections pane.
        std::function<void()> manageCollections = {};
        /// Asks where, then saves the clip's picture, or its text.
        std::function<void(const ClipboardItem&)> saveToFile = {};
        /// Hides the side window; with force even when it is pinned.
        std::function<void(bool force)> hideSideWindow = {};
        /// The whole text of a clip whose record carries only its start.
        std::function<QString(const ClipboardItem&)> wholeText = {};
        /// Whether a clip can be sent to a machine nearby.
        bool sharesNearby = false;
        FileService files = {};
    };

    using CellMenu = std::function<std::unique_ptr<QMenu>(const ClipboardItem&)>;

    ContextMenuBuilder(ClipboardItem item, std::function<void(const ClipAction&)> onAction, Services services);

    std::unique_ptr<QMenu> build() const;

    /// The program's services for the list of `holder`: its collections and side window, the installed
    /// transforms, browsers, applications and image saving.
    static Services programServices(ClipListState& holder);
    /// The menus of the clips of `holder`'s list; an entry chosen after the list state has gone does nothing.
    static CellMenu forList(ClipListState& holder, Services services);
    static CellMenu forList(ClipListState& holder) { return forList(holder, programServices(holder)); }

    /// The file that stands for the clip when it is handed to an application: its file, its stored picture, or
    /// its text written to a file of the program's cache; none for a clip of several files or without text.
    static std::optional<QUrl> sharedFile(const ClipboardItem& item);

private:
    void addCollectionMenu(QMenu& menu) const;
    void addArrangeMenu(QMenu& menu) const;
    void addTransformMenu(QMenu& menu) const;
    void addContentItems(QMenu& menu) const;
    void addOpenIn(QMenu& menu, const QUrl& url) const;
    void addShareMenu(QMenu& menu) const;
    void openUrl(const QUrl& url) const;
    void save() const;
    void hide(bool force) const;
    ClipboardItem wholeItem() const;

    ClipboardItem m_item;
    std::function<void(const ClipAction&)> m_onAction;
    Services m_services;
};

} // namespace Clipnest

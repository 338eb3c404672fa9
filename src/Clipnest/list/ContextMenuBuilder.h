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
class ClipMenu;
class ImageService;

/// The menu of one clip, as its right click and its cell's menu button open it. It is built afresh each time,
/// from the clip and from the collections, transforms and applications as they are then; its entries keep
/// what they act on, so a menu left open acts on the clip as it was when it opened. Most entries send an
/// action for the list state to run, so an entry runs the same code as its key; opening, revealing and
/// sharing go to the desktop's services directly. What the menu asks of the program are the menu's signals.
/// Main thread.
class ContextMenuBuilder
{
public:
    /// What the menu asks about beyond the clip; an empty function or a false flag disables the entries that
    /// need it.
    struct Services
    {
        /// The collections of the collection submenu, in the order it lists them.
        std::function<std::vector<Folder>()> folders = {};
        /// Every transform; the menu offers the activated ones, by name.
        std::function<std::vector<Transform>()> transforms = {};
        std::function<QList<Browser>()> browsers = {};
        /// The applications that open files of a MIME type.
        std::function<QList<DesktopEntry>(const QString& mimeType)> applications = {};
        /// The whole text of a clip whose record carries only its start.
        std::function<QString(const ClipboardItem&)> wholeText = {};
        /// Whether someone answers the menu's request to manage the collections.
        bool managesCollections = false;
        /// Whether someone answers the menu's request to save a clip to a file.
        bool savesToFile = false;
        /// Whether a clip can be sent to a machine nearby.
        bool sharesNearby = false;
        /// Where a picture clip's picture is stored now, which its record may not name.
        ImageService* images = nullptr;
        FileService files = {};
    };

    using CellMenu = std::function<std::unique_ptr<QMenu>(const ClipboardItem&)>;

    ContextMenuBuilder(ClipboardItem item, Services services);

    std::unique_ptr<ClipMenu> build() const;

    /// What the menus of `holder`'s list ask about: its collections, the program's transforms, the
    /// browsers, applications and image store, and whether saving and sharing are there.
    static Services programServices(ClipListState& holder);
    /// The menus of the clips of `holder`'s list, connected to its actions and to the program's saving; an
    /// entry chosen after the list state has gone does nothing.
    static CellMenu forList(ClipListState& holder, Services services);
    static CellMenu forList(ClipListState& holder) { return forList(holder, programServices(holder)); }

    /// The file that stands for the clip when it is handed to an application: its file, its stored picture, or
    /// its text written to a file of the program's cache; none for a clip of several files or without text.
    /// `images` knows where pictures are stored now.
    static std::optional<QUrl> sharedFile(const ClipboardItem& item, ImageService* images);

private:
    void addCollectionMenu(ClipMenu& root, QMenu& menu) const;
    void addArrangeMenu(ClipMenu& root, QMenu& menu) const;
    void addTransformMenu(ClipMenu& root, QMenu& menu) const;
    void addContentItems(ClipMenu& root) const;
    void addOpenIn(ClipMenu& root, const QUrl& url) const;
    void addShareMenu(ClipMenu& root) const;
    void openUrl(ClipMenu& root, const QUrl& url) const;
    void save(ClipMenu& root) const;
    ClipboardItem wholeItem() const;

    ClipboardItem m_item;
    Services m_services;
};

} // namespace Clipnest

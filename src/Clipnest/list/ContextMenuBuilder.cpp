// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContextMenuBuilder.h"

#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/exchange/SaveFileService.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/tray/MenuItem.h"
#include "Platform/base/Paths.h"
#include "Toolcrate/interface/Symbol.h"

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{

using Kind = ClipAction::Kind;

/// The side window is out of the way before the file dialog opens.
constexpr auto saveDelay = 500ms;

/// One entry of `menu`; `key` is a key name ("C", "Return") and `modifiers` what it is held with.
MenuItem* addEntry(QMenu& menu, const char* titleKey, const QString& symbol, std::function<void()> action,
                   const QString& key = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto* entry = new MenuItem(qtTrId(titleKey), key, modifiers, symbol, QIcon(), std::move(action), &menu);
    entry->setObjectName(QString::fromLatin1(titleKey));
    menu.addAction(entry);
    return entry;
}

/// A submenu that `menu` owns, shown as one entry.
QMenu* addSubmenu(QMenu& menu, const char* titleKey, const QString& symbol)
{
    auto* submenu = new QMenu(qtTrId(titleKey), &menu);
    submenu->setObjectName(QString::fromLatin1(titleKey));
    submenu->setIcon(Toolcrate::Symbol::icon(symbol));
    submenu->menuAction()->setObjectName(QString::fromLatin1(titleKey));
    menu.addMenu(submenu);
    return submenu;
}

/// The web address an image clip's text names, when it is one.
std::optional<QUrl> imageLink(const ClipboardItem& item)
{
    // A cut text is no address, whatever it starts with.
    if (!item.hasWholeString || !item.string.startsWith(u"http"_s))
        return std::nullopt;
    const QUrl url(item.string, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

/// The image with the file its picture is stored in now, which the clip's record may not name.
ItemContent::Image storedImage(ItemContent::Image image)
{
    if (ImageService::isInstalled()) {
        if (std::optional<QUrl> stored = ImageService::shared().imageFileUrl(image))
            image.imageFileUrl = std::move(stored);
    }
    return image;
}

} // namespace

ContextMenuBuilder::ContextMenuBuilder(ClipboardItem item, std::function<void(const ClipAction&)> onAction,
                                       Services services)
    : m_item(std::move(item)), m_onAction(std::move(onAction)), m_services(std::move(services))
{}

std::unique_ptr<QMenu> ContextMenuBuilder::build() const
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(u"clipMenu"_s);
    // The entries outlive this builder: they keep a copy of it.
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    const auto send = [self](Kind kind) {
        return [self, kind] {
            if (self->m_onAction)
                self->m_onAction(ClipAction::of(kind));
        };
    };
    QMenu& m = *menu;
    addEntry(m, "copy", u"doc.richtext"_s, send(Kind::copy), u"C"_s, Qt::ControlModifier);
    addEntry(m, "copyPlainText", u"doc"_s, send(Kind::copyRaw), u"C"_s, Qt::ControlModifier | Qt::ShiftModifier);
    addEntry(m, "paste", u"doc.on.doc"_s, send(Kind::paste), u"Return"_s);
    addEntry(m, "pastePlainText", u"doc.on.clipboard"_s, send(Kind::pasteRaw), u"Return"_s, Qt::ShiftModifier);
    m.addSeparator();
    self->addCollectionMenu(m);
    m.addSeparator();
    addEntry(m, "view", u"doc.richtext"_s, send(Kind::view), u"Space"_s);
    addEntry(m, "viewPlainText", u"doc.plaintext"_s, send(Kind::viewRaw), u"Space"_s, Qt::ShiftModifier);
    addEntry(m, "detail", u"text.book.closed"_s, send(Kind::detail), u"I"_s, Qt::ControlModifier);
    addEntry(m, "edit", u"pencil"_s, send(Kind::edit), u"E"_s, Qt::ControlModifier);
    m.addSeparator();
    addEntry(m, m_item.locked ? "unlock" : "lock", m_item.locked ? u"lock.open"_s : u"lock"_s, send(Kind::toggleLock),
             u"L"_s, Qt::ControlModifier);
    self->addArrangeMenu(m);
    self->addTransformMenu(m);
    m.addSeparator();
    self->addContentItems(m);
    self->addShareMenu(m);
    addEntry(m, "peerShare", u"paperplane"_s, send(Kind::peerShare))->setEnabled(m_services.sharesNearby);
    m.addSeparator();
    addEntry(m, "delete", u"trash"_s, send(Kind::deleteItem), u"Backspace"_s);
    if (m_item.markedDelete)
        addEntry(m, "restore", u"staroflife"_s, send(Kind::restore));
    return menu;
}

void ContextMenuBuilder::addCollectionMenu(QMenu& menu) const
{
    QMenu* collections = addSubmenu(menu, "addToCollection", u"bookmark"_s);
    const std::vector<Folder> folders = m_services.folders ? m_services.folders() : std::vector<Folder>{};
    for (const Folder& folder : folders) {
        const QPixmap icon = FolderIconView::pixmap(Folder::symbol(folder.icon), drawnColor(folder), 16,
                                                    collections->devicePixelRatioF());
        auto* entry = new MenuItem(
            folder.name, {}, std::nullopt, {}, QIcon(icon),
            [onAction = m_onAction, folder] {
                if (onAction)
                    onAction(ClipAction::toggling(folder));
            },
            collections);
        entry->setCheckable(true);
        entry->setChecked(m_item.collectionId == folder.id);
        collections->addAction(entry);
    }
    collections->addSeparator();
    addEntry(*collections, "manageCollection", u"bookmark"_s, m_services.manageCollections)
        ->setEnabled(bool(m_services.manageCollections));
}

void ContextMenuBuilder::addArrangeMenu(QMenu& menu) const
{
    QMenu* arrange = addSubmenu(menu, "arrange", u"link"_s);
    const auto add = [&](const char* titleKey, const QString& symbol, Kind kind) {
        addEntry(*arrange, titleKey, symbol, [onAction = m_onAction, kind] {
            if (onAction)
                onAction(ClipAction::of(kind));
        });
    };
    add("arrange.moveTop", u"arrow.up.to.line"_s, Kind::moveTop);
    add("arrange.moveUp", u"arrow.up"_s, Kind::moveUp);
    add("arrange.moveDown", u"arrow.down"_s, Kind::moveDown);
}

void ContextMenuBuilder::addTransformMenu(QMenu& menu) const
{
    QMenu* transforms = addSubmenu(menu, "transform", u"skew"_s);
    std::vector<Transform> active = m_services.transforms ? m_services.transforms() : std::vector<Transform>{};
    std::erase_if(active, [](const Transform& transform) { return !transform.activated; });
    std::ranges::stable_sort(active, {}, &Transform::name);
    for (const Transform& transform : active) {
        transforms->addAction(new MenuItem(
            transform.name, {}, std::nullopt, {}, QIcon(),
            [onAction = m_onAction, transform] {
                if (onAction)
                    onAction(ClipAction::transforming(transform));
            },
            transforms));
    }
}

void ContextMenuBuilder::addContentItems(QMenu& menu) const
{
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    if (const auto* file = m_item.itemContent.as<ItemContent::File>()) {
        const QUrl url = file->url;
        addEntry(
            menu, "open", u"envelope.open"_s,
            [self, url] {
                self->m_services.files.open(url);
                self->hide(false);
            },
            u"O"_s, Qt::ControlModifier);
        addEntry(menu, "openFinder", u"folder"_s, [self, url] {
            self->m_services.files.revealInFinder(url);
            self->hide(false);
        });
        menu.addSeparator();
    } else if (const auto* files = m_item.itemContent.as<ItemContent::MultipleFiles>()) {
        const QList<QUrl> urls = files->urls;
        addEntry(menu, "openFinder", u"folder"_s, [self, urls] {
            if (urls.isEmpty())
                return;
            self->m_services.files.revealInFinder(urls.front());
            self->hide(false);
        });
        menu.addSeparator();
    } else if (const auto* link = m_item.itemContent.as<ItemContent::Link>()) {
        const QUrl url = link->url;
        addEntry(
            menu, "open", u"link"_s, [self, url] { self->openUrl(url); }, u"O"_s, Qt::ControlModifier);
        addOpenIn(menu, url);
        menu.addSeparator();
    } else if (m_item.itemContent.as<ItemContent::Image>()) {
        addEntry(menu, "saveAs", u"square.and.arrow.down"_s, [self] {
            self->save();
        })->setEnabled(bool(m_services.saveToFile));
        if (const std::optional<QUrl> url = imageLink(m_item)) {
            addEntry(
                menu, "open", u"link"_s, [self, url = *url] { self->openUrl(url); }, u"O"_s, Qt::ControlModifier);
            addOpenIn(menu, *url);
        }
        menu.addSeparator();
    }
}

void ContextMenuBuilder::addOpenIn(QMenu& menu, const QUrl& url) const
{
    QMenu* openIn = addSubmenu(menu, "openIn", u"link"_s);
    const QList<Browser> browsers = m_services.browsers ? m_services.browsers() : QList<Browser>{};
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    for (const Browser& browser : browsers) {
        openIn->addAction(new MenuItem(
            browser.name, {}, std::nullopt, u"globe"_s, QIcon(),
            [self, url, id = browser.bundleId] {
                self->m_services.files.openWith(url, id);
                self->hide(false);
            },
            openIn));
    }
    openIn->setEnabled(!browsers.isEmpty());
}

void ContextMenuBuilder::addShareMenu(QMenu& menu) const
{
    QMenu* share = addSubmenu(menu, "share", u"square.and.arrow.up"_s);
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    // A file clip's text is only its path; the file itself is the file manager's to copy.
    const bool isFile =
        m_item.itemContent.as<ItemContent::File>() || m_item.itemContent.as<ItemContent::MultipleFiles>();
    const bool savable = m_item.itemContent.as<ItemContent::Image>() || (!isFile && !m_item.string.isEmpty());
    addEntry(*share, "share.saveToFile", u"square.and.arrow.down"_s, [self] {
        self->save();
    })->setEnabled(savable && m_services.saveToFile);

    QMenu* openWith = addSubmenu(*share, "share.openWith", u"app"_s);
    const bool shareable = m_item.itemContent.as<ItemContent::File>() || m_item.itemContent.as<ItemContent::Image>() ||
                           (!m_item.itemContent.as<ItemContent::MultipleFiles>() && !m_item.string.isEmpty());
    // A file of the clip's text is written only once an application is chosen; text asks for text editors.
    QString type = u"text/plain"_s;
    if (const auto* file = m_item.itemContent.as<ItemContent::File>())
        type = QMimeDatabase().mimeTypeForUrl(file->url).name();
    else if (const auto* image = m_item.itemContent.as<ItemContent::Image>()) {
        const std::optional<QUrl> stored = storedImage(*image).imageFileUrl;
        type = stored ? QMimeDatabase().mimeTypeForFile(stored->toLocalFile()).name() : u"image/png"_s;
    }
    const QList<DesktopEntry> applications =
        shareable && m_services.applications ? m_services.applications(type) : QList<DesktopEntry>{};
    for (const DesktopEntry& application : applications) {
        openWith->addAction(new MenuItem(
            application.name(), {}, std::nullopt, {}, Toolcrate::Symbol::icon(u"app"),
            [self, id = application.id()] {
                if (const std::optional<QUrl> file = sharedFile(self->wholeItem()))
                    self->m_services.files.openWith(*file, id);
                self->hide(false);
            },
            openWith));
    }
    openWith->setEnabled(!applications.isEmpty());

    addEntry(*share, "share.nearby", u"paperplane"_s, [onAction = m_onAction] {
        if (onAction)
            onAction(ClipAction::of(Kind::peerShare));
    })->setEnabled(m_services.sharesNearby);
}

void ContextMenuBuilder::openUrl(const QUrl& url) const
{
    m_services.files.open(url);
    hide(false);
}

void ContextMenuBuilder::save() const
{
    if (!m_services.saveToFile)
        return;
    hide(true);
    QTimer::singleShot(saveDelay, [save = m_services.saveToFile, item = wholeItem()] { save(item); });
}

void ContextMenuBuilder::hide(bool force) const
{
    if (m_services.hideSideWindow)
        m_services.hideSideWindow(force);
}

ClipboardItem ContextMenuBuilder::wholeItem() const
{
    ClipboardItem item = m_item;
    if (!item.hasWholeString && m_services.wholeText) {
        item.string = m_services.wholeText(item);
        item.hasWholeString = true;
    }
    return item;
}

std::optional<QUrl> ContextMenuBuilder::sharedFile(const ClipboardItem& item)
{
    if (const auto* file = item.itemContent.as<ItemContent::File>())
        return file->url;
    if (const auto* image = item.itemContent.as<ItemContent::Image>())
        return storedImage(*image).imageFileUrl;
    if (item.itemContent.as<ItemContent::MultipleFiles>() || item.string.isEmpty())
        return std::nullopt;
    // Named after the clip, so handing the same clip twice opens the same file.
    const QString folder = QDir(Platform::Paths::cacheDir()).filePath(u"Shared"_s);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(QDir(folder).filePath(item.id.toString(QUuid::WithoutBraces) + u".txt"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write(item.string.toUtf8()) < 0 || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(file.fileName());
}

ContextMenuBuilder::Services ContextMenuBuilder::programServices(ClipListState& holder)
{
    Services services;
    services.folders = [holder = QPointer(&holder)] { return holder ? holder->folders() : std::vector<Folder>{}; };
    services.transforms = [] {
        return TransformManager::isInstalled() ? TransformManager::shared().transforms() : std::vector<Transform>{};
    };
    services.browsers = [] { return Browser::all(); };
    services.wholeText = [database = &holder.database()](const ClipboardItem& item) {
        return ClipTextService::whole(*database, item);
    };
    services.applications = [](const QString& type) { return DesktopEntry::handlersOf(type); };
    services.manageCollections = [actions = QPointer(&holder.actions())] {
        if (actions)
            actions->manageCollections();
    };
    if (SaveFileService::isInstalled()) {
        services.saveToFile = [](const ClipboardItem& item) {
            const SaveFileService& saving = SaveFileService::shared();
            const auto* image = item.itemContent.as<ItemContent::Image>();
            const tl::expected<void, QString> saved =
                image ? saving.saveImage(storedImage(*image)) : saving.saveText(item.string);
            if (!saved)
                QMessageBox::warning(nullptr, qtTrId("Clipnest"), saved.error());
        };
    }
    services.hideSideWindow = [holder = QPointer(&holder)](bool force) {
        if (holder)
            holder->actions().hideSideWindow(force);
    };
    services.sharesNearby = holder.actions().sharesNearby();
    return services;
}

ContextMenuBuilder::CellMenu ContextMenuBuilder::forList(ClipListState& holder, Services services)
{
    return [holder = QPointer(&holder), services = std::move(services)](const ClipboardItem& item) {
        const auto onAction = [holder, item](const ClipAction& action) {
            if (holder)
                holder->actions().perform(action, item);
        };
        return ContextMenuBuilder(item, onAction, services).build();
    };
}

} // namespace Clipnest

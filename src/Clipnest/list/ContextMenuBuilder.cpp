// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContextMenuBuilder.h"

#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/exchange/SaveFileService.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/ClipMenu.h"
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
    // The menu is the entry's parent and so owns it; `addAction` alone takes no ownership. The
    // object name is the untranslated key, so an entry can be found by the same name in each
    // language.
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
    // The prefix alone isn't enough: a word such as "httpdocs" passes it but has no host and is
    // turned down below. Strict mode also refuses text with spaces in it.
    const QUrl url(item.string, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

/// The image with the file its picture is stored in now, which the clip's record may not name.
ItemContent::Image storedImage(ItemContent::Image image, ImageService* images)
{
    // Without the service, or when it knows no file, the URL from the record stays as it was.
    if (images) {
        if (std::optional<QUrl> stored = images->imageFileUrl(image))
            image.imageFileUrl = std::move(stored);
    }
    return image;
}

/// Asks where, then saves the clip's picture, or its text; a failure is the user's to see.
void saveClip(const SaveFileService& saving, ImageService* images, const ClipboardItem& item)
{
    // Expects the clip as `wholeItem` returns it: for anything but an image, `item.string` is
    // written as it stands, so a clip carrying only the start of its text would be saved cut.
    const auto* image = item.itemContent.as<ItemContent::Image>();
    const tl::expected<void, QString> saved =
        image ? saving.saveImage(storedImage(*image, images)) : saving.saveText(item.string);
    if (!saved)
        QMessageBox::warning(nullptr, qtTrId("Clipnest"), saved.error());
}

} // namespace

ContextMenuBuilder::ContextMenuBuilder(ClipboardItem item, Services services)
    : m_item(std::move(item)), m_services(std::move(services))
{}

// Builds the entries in a fixed order; the clip decides the lock entry's wording, the group for
// its content and whether restore is there. Entries that send an action only emit a signal of the
// menu, so nothing comes of them until someone connects it, as `forList` does.
std::unique_ptr<ClipMenu> ContextMenuBuilder::build() const
{
    auto menu = std::make_unique<ClipMenu>();
    menu->setObjectName(u"clipMenu"_s);
    // The entries outlive this builder: they keep a copy of it. They die with the menu, so they may keep it too.
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    ClipMenu& m = *menu;
    const auto send = [&m](Kind kind) { return [&m, kind] { emit m.actionChosen(ClipAction::of(kind)); }; };
    addEntry(m, "copy", u"doc.richtext"_s, send(Kind::copy), u"C"_s, Qt::ControlModifier);
    addEntry(m, "copyPlainText", u"doc"_s, send(Kind::copyRaw), u"C"_s, Qt::ControlModifier | Qt::ShiftModifier);
    addEntry(m, "paste", u"doc.on.doc"_s, send(Kind::paste), u"Return"_s);
    addEntry(m, "pastePlainText", u"doc.on.clipboard"_s, send(Kind::pasteRaw), u"Return"_s, Qt::ShiftModifier);
    m.addSeparator();
    self->addCollectionMenu(m, m);
    m.addSeparator();
    addEntry(m, "view", u"doc.richtext"_s, send(Kind::view), u"Space"_s);
    addEntry(m, "viewPlainText", u"doc.plaintext"_s, send(Kind::viewRaw), u"Space"_s, Qt::ShiftModifier);
    addEntry(m, "detail", u"text.book.closed"_s, send(Kind::detail), u"I"_s, Qt::ControlModifier);
    addEntry(m, "edit", u"pencil"_s, send(Kind::edit), u"E"_s, Qt::ControlModifier);
    m.addSeparator();
    addEntry(m, m_item.locked ? "unlock" : "lock", m_item.locked ? u"lock.open"_s : u"lock"_s, send(Kind::toggleLock),
             u"L"_s, Qt::ControlModifier);
    self->addArrangeMenu(m, m);
    self->addTransformMenu(m, m);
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

// `root` is the menu whose signals the entries emit, `menu` the one the submenu hangs from;
// `build` passes the same menu for both.
void ContextMenuBuilder::addCollectionMenu(ClipMenu& root, QMenu& menu) const
{
    QMenu* collections = addSubmenu(menu, "addToCollection", u"bookmark"_s);
    const std::vector<Folder> folders = m_services.folders ? m_services.folders() : std::vector<Folder>{};
    for (const Folder& folder : folders) {
        const QPixmap icon = FolderIconView::pixmap(Folder::symbol(folder.icon), drawnColor(folder), 16,
                                                    collections->devicePixelRatioF());
        // The action keeps a copy of the folder, because the list it comes from ends with this
        // method.
        auto* entry = new MenuItem(
            folder.name, {}, std::nullopt, {}, QIcon(icon),
            [&root, folder] { emit root.actionChosen(ClipAction::toggling(folder)); }, collections);
        entry->setCheckable(true);
        // The tick shows the clip's collection as it was when the menu was built. A ticked and an
        // unticked entry send the same toggling action, so telling adding from removing is left to
        // the receiver.
        entry->setChecked(m_item.collectionId == folder.id);
        collections->addAction(entry);
    }
    collections->addSeparator();
    addEntry(*collections, "manageCollection", u"bookmark"_s, [&root] {
        emit root.manageCollectionsRequested();
    })->setEnabled(m_services.managesCollections);
}

void ContextMenuBuilder::addArrangeMenu(ClipMenu& root, QMenu& menu) const
{
    QMenu* arrange = addSubmenu(menu, "arrange", u"link"_s);
    const auto add = [&](const char* titleKey, const QString& symbol, Kind kind) {
        addEntry(*arrange, titleKey, symbol, [&root, kind] { emit root.actionChosen(ClipAction::of(kind)); });
    };
    add("arrange.moveTop", u"arrow.up.to.line"_s, Kind::moveTop);
    add("arrange.moveUp", u"arrow.up"_s, Kind::moveUp);
    add("arrange.moveDown", u"arrow.down"_s, Kind::moveDown);
}

void ContextMenuBuilder::addTransformMenu(ClipMenu& root, QMenu& menu) const
{
    QMenu* transforms = addSubmenu(menu, "transform", u"skew"_s);
    std::vector<Transform> active = m_services.transforms ? m_services.transforms() : std::vector<Transform>{};
    // With "Trim" and "Join" activated and "Lower" not, the submenu lists Join, then Trim. The
    // sort is stable, so transforms of the same name keep the order they were given in.
    std::erase_if(active, [](const Transform& transform) { return !transform.activated; });
    std::ranges::stable_sort(active, {}, &Transform::name);
    for (const Transform& transform : active) {
        transforms->addAction(new MenuItem(
            transform.name, {}, std::nullopt, {}, QIcon(),
            [&root, transform] { emit root.actionChosen(ClipAction::transforming(transform)); }, transforms));
    }
}

// Adds the group that fits the type of the content and closes it with its own separator, so a clip
// of another type gets neither. The actions hold the URLs and a shared copy of the builder by
// value, since this builder may be gone when an entry is chosen.
void ContextMenuBuilder::addContentItems(ClipMenu& root) const
{
    QMenu& menu = root;
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    if (const auto* file = m_item.itemContent.as<ItemContent::File>()) {
        const QUrl url = file->url;
        addEntry(
            menu, "open", u"envelope.open"_s,
            [self, &root, url] {
                self->m_services.files.open(url);
                emit root.hideSideWindowRequested(false);
            },
            u"O"_s, Qt::ControlModifier);
        addEntry(menu, "openFinder", u"folder"_s, [self, &root, url] {
            self->m_services.files.revealInFinder(url);
            emit root.hideSideWindowRequested(false);
        });
        menu.addSeparator();
    } else if (const auto* files = m_item.itemContent.as<ItemContent::MultipleFiles>()) {
        const QList<QUrl> urls = files->urls;
        addEntry(menu, "openFinder", u"folder"_s, [self, &root, urls] {
            // `front` needs at least one element; with none the entry does nothing and the side
            // window isn't asked to hide. Of several files only the first is passed on to be
            // revealed.
            if (urls.isEmpty())
                return;
            self->m_services.files.revealInFinder(urls.front());
            emit root.hideSideWindowRequested(false);
        });
        menu.addSeparator();
    } else if (const auto* link = m_item.itemContent.as<ItemContent::Link>()) {
        const QUrl url = link->url;
        addEntry(
            menu, "open", u"link"_s, [self, &root, url] { self->openUrl(root, url); }, u"O"_s, Qt::ControlModifier);
        addOpenIn(root, url);
        menu.addSeparator();
    } else if (m_item.itemContent.as<ItemContent::Image>()) {
        addEntry(menu, "saveAs", u"square.and.arrow.down"_s, [self, &root] {
            self->save(root);
        })->setEnabled(m_services.savesToFile);
        // An image whose text is a web address also gets the opening entries of a link clip;
        // otherwise its group is the save entry alone.
        if (const std::optional<QUrl> url = imageLink(m_item)) {
            addEntry(
                menu, "open", u"link"_s, [self, &root, url = *url] { self->openUrl(root, url); }, u"O"_s,
                Qt::ControlModifier);
            addOpenIn(root, *url);
        }
        menu.addSeparator();
    }
}

void ContextMenuBuilder::addOpenIn(ClipMenu& root, const QUrl& url) const
{
    QMenu* openIn = addSubmenu(root, "openIn", u"link"_s);
    const QList<Browser> browsers = m_services.browsers ? m_services.browsers() : QList<Browser>{};
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    for (const Browser& browser : browsers) {
        openIn->addAction(new MenuItem(
            browser.name, {}, std::nullopt, u"globe"_s, QIcon(),
            [self, &root, url, id = browser.bundleId] {
                self->m_services.files.openWith(url, id);
                emit root.hideSideWindowRequested(false);
            },
            openIn));
    }
    // Disabling the submenu also greys out its entry in the parent menu, so an empty list can't be
    // opened.
    openIn->setEnabled(!browsers.isEmpty());
}

// Two separate tests decide what is offered. Saving needs an image, or text in a clip that isn't
// made of files; opening with an application also takes a single file. A clip of several files
// gets neither, even when it has text.
void ContextMenuBuilder::addShareMenu(ClipMenu& root) const
{
    QMenu* share = addSubmenu(root, "share", u"square.and.arrow.up"_s);
    const auto self = std::make_shared<const ContextMenuBuilder>(*this);
    // A file clip's text is only its path; the file itself is the file manager's to copy.
    const bool isFile =
        m_item.itemContent.as<ItemContent::File>() || m_item.itemContent.as<ItemContent::MultipleFiles>();
    const bool savable = m_item.itemContent.as<ItemContent::Image>() || (!isFile && !m_item.string.isEmpty());
    addEntry(*share, "share.saveToFile", u"square.and.arrow.down"_s, [self, &root] {
        self->save(root);
    })->setEnabled(savable && m_services.savesToFile);

    QMenu* openWith = addSubmenu(*share, "share.openWith", u"app"_s);
    const bool shareable = m_item.itemContent.as<ItemContent::File>() || m_item.itemContent.as<ItemContent::Image>() ||
                           (!m_item.itemContent.as<ItemContent::MultipleFiles>() && !m_item.string.isEmpty());
    // A file of the clip's text is written only once an application is chosen; text asks for text editors.
    QString type = u"text/plain"_s;
    // The type decides which applications are listed: a file counts by its own type, an image by
    // that of its stored file, and the rest stays plain text, which matches the `.txt` file that
    // `sharedFile` writes.
    if (const auto* file = m_item.itemContent.as<ItemContent::File>())
        type = QMimeDatabase().mimeTypeForUrl(file->url).name();
    else if (const auto* image = m_item.itemContent.as<ItemContent::Image>()) {
        const std::optional<QUrl> stored = storedImage(*image, m_services.images).imageFileUrl;
        type = stored ? QMimeDatabase().mimeTypeForFile(stored->toLocalFile()).name() : u"image/png"_s;
    }
    // The applications are asked for only when the clip can be handed over; otherwise the list is
    // empty and the submenu is disabled below.
    const QList<DesktopEntry> applications =
        shareable && m_services.applications ? m_services.applications(type) : QList<DesktopEntry>{};
    for (const DesktopEntry& application : applications) {
        openWith->addAction(new MenuItem(
            application.name(), {}, std::nullopt, {}, Toolcrate::Symbol::icon(u"app"),
            [self, &root, id = application.id()] {
                // `wholeItem` comes first, because `sharedFile` writes the text it is given and
                // doesn't look at `hasWholeString`. When it yields no file, nothing is opened.
                if (const std::optional<QUrl> file = sharedFile(self->wholeItem(), self->m_services.images))
                    self->m_services.files.openWith(*file, id);
                emit root.hideSideWindowRequested(false);
            },
            openWith));
    }
    openWith->setEnabled(!applications.isEmpty());

    // Sends the same action as the `peerShare` entry of `build`, so both are handled in one place.
    addEntry(*share, "share.nearby", u"paperplane"_s, [&root] {
        emit root.actionChosen(ClipAction::of(Kind::peerShare));
    })->setEnabled(m_services.sharesNearby);
}

void ContextMenuBuilder::openUrl(ClipMenu& root, const QUrl& url) const
{
    m_services.files.open(url);
    emit root.hideSideWindowRequested(false);
}

// The request to hide goes out before the request to save, and `forList` then waits for
// `saveDelay`, which gives the window time to go. The text is completed here, so the receiver gets
// a clip it can write as it is.
void ContextMenuBuilder::save(ClipMenu& root) const
{
    if (!m_services.savesToFile)
        return;
    emit root.hideSideWindowRequested(true);
    emit root.saveRequested(wholeItem());
}

ClipboardItem ContextMenuBuilder::wholeItem() const
{
    // Works on a copy, so `m_item` keeps its short text and each choice asks for the whole one
    // again. Without a `wholeText` function the clip is returned as it is, perhaps with only the
    // start of its text.
    ClipboardItem item = m_item;
    if (!item.hasWholeString && m_services.wholeText) {
        item.string = m_services.wholeText(item);
        item.hasWholeString = true;
    }
    return item;
}

std::optional<QUrl> ContextMenuBuilder::sharedFile(const ClipboardItem& item, ImageService* images)
{
    if (const auto* file = item.itemContent.as<ItemContent::File>())
        return file->url;
    if (const auto* image = item.itemContent.as<ItemContent::Image>())
        return storedImage(*image, images).imageFileUrl;
    if (item.itemContent.as<ItemContent::MultipleFiles>() || item.string.isEmpty())
        return std::nullopt;
    // Named after the clip, so handing the same clip twice opens the same file.
    const QString folder = QDir(Platform::Paths::cacheDir()).filePath(u"Shared"_s);
    // `mkpath` also succeeds when the folder is already there, so only a real failure ends here.
    // The permissions are set again on each call and limit the folder to its owner.
    if (!QDir().mkpath(folder))
        return std::nullopt;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile file(QDir(folder).filePath(item.id.toString(QUuid::WithoutBraces) + u".txt"_s));
    // `QSaveFile` writes to a temporary file and puts it in place at `commit`, so an application
    // doesn't see half-written text and a failed attempt leaves an earlier file of the same clip
    // untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(item.string.toUtf8()) < 0 || !file.commit())
        return std::nullopt;
    return QUrl::fromLocalFile(file.fileName());
}

// The functions set here are asked anew for each menu, while the flags and the image store are
// read once. If saving or nearby sharing becomes available later, menus show it only after
// `programServices` has run again.
ContextMenuBuilder::Services ContextMenuBuilder::programServices(ClipListState& holder)
{
    const ClipListServices& program = holder.services();
    Services services;
    // The guarded pointer turns a list state that has gone into an empty list of collections.
    services.folders = [holder = QPointer(&holder)] { return holder ? holder->folders() : std::vector<Folder>{}; };
    services.transforms = [transforms = program.transforms] {
        return ClipListServices::available(transforms, "transform list") ? transforms->transforms()
                                                                         : std::vector<Transform>{};
    };
    services.browsers = [] { return Browser::all(); };
    services.wholeText = [database = &holder.database()](const ClipboardItem& item) {
        return ClipTextService::whole(*database, item);
    };
    services.applications = [](const QString& type) { return DesktopEntry::handlersOf(type); };
    services.managesCollections = true;
    services.savesToFile = ClipListServices::available(program.saving, "file saving") != nullptr;
    services.sharesNearby = holder.actions().sharesNearby();
    services.images = program.images;
    return services;
}

ContextMenuBuilder::CellMenu ContextMenuBuilder::forList(ClipListState& holder, Services services)
{
    // The returned function keeps its own copy of `services` and builds a new menu at each call.
    // Once the list state has gone it still returns a menu, but with no signal connected.
    return [holder = QPointer(&holder), services = std::move(services)](const ClipboardItem& item) {
        std::unique_ptr<ClipMenu> menu = ContextMenuBuilder(item, services).build();
        if (!holder)
            return std::unique_ptr<QMenu>(std::move(menu));
        // Connected to the list's actions, so that a menu outliving its list state does nothing.
        ClipActions* actions = &holder->actions();
        QObject::connect(menu.get(), &ClipMenu::actionChosen, actions,
                         [actions, item](const ClipAction& action) { actions->perform(action, item); });
        QObject::connect(menu.get(), &ClipMenu::manageCollectionsRequested, actions, &ClipActions::manageCollections);
        QObject::connect(menu.get(), &ClipMenu::hideSideWindowRequested, actions, &ClipActions::hideSideWindow);
        // The clip arrives with the signal, already completed by `wholeItem`, and is not the
        // captured one of the action above. If the actions are destroyed during `saveDelay`, the
        // timer drops the save.
        QObject::connect(
            menu.get(), &ClipMenu::saveRequested, actions,
            [actions, saving = holder->services().saving, images = services.images](const ClipboardItem& clip) {
                // `services` may be the caller's own, so its `savesToFile` flag doesn't prove that
                // this list state has a saving service.
                if (!saving)
                    return;
                // The side window is out of the way before the file dialog opens.
                QTimer::singleShot(saveDelay, actions, [saving, images, clip] { saveClip(*saving, images, clip); });
            });
        return std::unique_ptr<QMenu>(std::move(menu));
    };
}

} // namespace Clipnest

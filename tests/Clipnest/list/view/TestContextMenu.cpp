// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/SaveFileService.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/ClipMenu.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/ContextMenuBuilder.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;

// Lets a clip be a column of test data, as entriesFollowTheClip_data uses it. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Clipnest::ClipboardItem)

namespace
{

// The content and the string are set independently, so a test can pair an image with the text of a
// web address. The id is derived from the string: equal strings give equal ids, and clips left
// with the default string share one.
ClipboardItem clip(ItemContent content, const QString& string = u"some text"_s)
{
    ClipboardItem item;
    item.id = QUuid::createUuidV5(QUuid(), string);
    item.string = string;
    item.itemContent = std::move(content);
    return item;
}

// The path is both the content's address and the clip's string.
ClipboardItem fileClip(const QString& path)
{
    return clip(ItemContent::File{QUrl::fromLocalFile(path), ItemContent::FileType::other, std::nullopt}, path);
}

/// The entries of a menu by their keys, "-" for a separator, "name>" for a submenu.
QStringList entries(const QMenu& menu)
{
    QStringList names;
    for (const QAction* action : menu.actions()) {
        // Separators and submenus are told apart first. A plain entry without a key is listed by
        // its text, which is how collections and transforms appear by their own names. Entries
        // inside submenus are not listed.
        if (action->isSeparator())
            names.append(u"-"_s);
        else if (action->menu())
            names.append(action->objectName() + u'>');
        else
            names.append(action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    return names;
}

// Looks at the top level of `menu` alone, so a nested submenu takes one call for each level. Gives
// null when there is none of that name; the callers use the result directly, so they may ask only
// for submenus that the menu has.
QMenu* submenu(const QMenu& menu, const QString& name)
{
    for (const QAction* action : menu.actions()) {
        if (action->menu() && action->objectName() == name)
            return action->menu();
    }
    return nullptr;
}

// Finds an entry by its key or by its visible text, the first match winning. The text is needed
// for entries named after data, such as a browser or a collection.
QAction* entry(const QMenu& menu, const QString& name)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == name || action->text() == name)
            return action;
    }
    return nullptr;
}

/// What the menu asks of the desktop, instead of opening windows on it.
struct Recorder
{
    // One line for each request, in the order they came, so a test can compare the whole sequence
    // at once.
    QStringList calls;

    // The functions hold `this`, so the recorder must outlive the service made here and whatever
    // holds it. Each request to open, start or reveal reports success.
    FileService files()
    {
        FileService::Desktop desktop;
        desktop.openUrl = [this](const QUrl& url) {
            calls.append(u"open "_s + url.toString());
            return true;
        };
        desktop.startProgram = [this](const QString& program, const QStringList& arguments) {
            // Arguments are joined by a bar to show where one ends and the next begins: `--edit`
            // and `/x` given to `/usr/bin/true` are noted as `start true --edit|/x`.
            calls.append(u"start "_s + QFileInfo(program).fileName() + u' ' + arguments.join(u'|'));
            return true;
        };
        desktop.revealFile = [this](const QUrl& url) {
            calls.append(u"reveal "_s + url.fileName());
            return true;
        };
        // No bookmark leads anywhere, so this service offers no other place for a file.
        desktop.resolveBookmark = [](const QUrl&) { return std::optional<QUrl>(); };
        return FileService(desktop);
    }
};

// The entries every kind of clip begins with, up to the separator after which the entries of the
// kind follow.
const QStringList head{u"copy"_s,
                       u"copyPlainText"_s,
                       u"paste"_s,
                       u"pastePlainText"_s,
                       u"-"_s,
                       u"addToCollection>"_s,
                       u"-"_s,
                       u"view"_s,
                       u"viewPlainText"_s,
                       u"detail"_s,
                       u"edit"_s,
                       u"-"_s,
                       u"lock"_s,
                       u"arrange>"_s,
                       u"transform>"_s,
                       u"-"_s};
// The entries after those of the kind. A clip in the trash has one more behind them.
const QStringList tail{u"share>"_s, u"peerShare"_s, u"-"_s, u"delete"_s};

} // namespace

/// The clip menu built from clips of each kind, and reached from a real list over a store in a temporary
/// folder.
class TestContextMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entriesFollowTheClip_data();
    void entriesFollowTheClip();
    void submenusListWhatThereIsNow();
    void openEntriesGoToTheDesktopSafely();
    void rightClickOpensTheMenuWhoseEntriesReachTheList();

private:
    // Made anew for each test and each row of data, so no test sees the clips or files of another.
    std::unique_ptr<StoreFixture> m_data;
};

void TestContextMenu::initTestCase()
{
    // entriesFollowTheClip compares the text of each entry with its key, so the texts have to be
    // installed before the first menu is built.
    QVERIFY(Catalogue::installEnglish());
}

void TestContextMenu::init()
{
    m_data = std::make_unique<StoreFixture>();
}

void TestContextMenu::cleanup()
{
    m_data.reset();
}

void TestContextMenu::entriesFollowTheClip_data()
{
    QTest::addColumn<ClipboardItem>("item");
    QTest::addColumn<QStringList>("expected");
    const QUrl page(u"https://example.org/page"_s);
    QTest::newRow("text") << clip(ItemContent::Text{u"hi"_s}) << head + tail;
    QTest::newRow("emoji") << clip(ItemContent::Emoji{u"🦊"_s}) << head + tail;
    // A web link can be opened directly or in a chosen browser, and a separator closes the group.
    QTest::newRow("link") << clip(ItemContent::Link{page, {}, {}}, page.toString())
                          << head + QStringList{u"open"_s, u"openIn>"_s, u"-"_s} + tail;
    QTest::newRow("file") << fileClip(u"/tmp/a.txt"_s) << head + QStringList{u"open"_s, u"openFinder"_s, u"-"_s} + tail;
    // Several files can be shown in the file manager, but there is no single "open" for them.
    QTest::newRow("several files") << clip(ItemContent::MultipleFiles{{QUrl::fromLocalFile(u"/tmp/a"_s)}})
                                   << head + QStringList{u"openFinder"_s, u"-"_s} + tail;
    // An image whose string is a web address gets the link entries as well, after its own
    // "saveAs".
    QTest::newRow("image named by a link") << clip(ItemContent::Image{}, page.toString())
                                           << head + QStringList{u"saveAs"_s, u"open"_s, u"openIn>"_s, u"-"_s} + tail;
    // The scheme is compared as written, so this address does not count as a link and only
    // "saveAs" remains.
    QTest::newRow("image, upper-case scheme")
        << clip(ItemContent::Image{}, u"HTTPS://example.org/"_s) << head + QStringList{u"saveAs"_s, u"-"_s} + tail;
    // Starting with "http" is not enough to make the string an address.
    QTest::newRow("image, no address") << clip(ItemContent::Image{}, u"http is a protocol"_s)
                                       << head + QStringList{u"saveAs"_s, u"-"_s} + tail;
    ClipboardItem kept = clip(ItemContent::Text{u"x"_s});
    kept.locked = true;
    kept.markedDelete = true;
    QStringList lockedHead = head;
    // "unlock" takes the very place of "lock". indexOf compares whole entries, so it cannot stop
    // at another key that merely contains the word.
    lockedHead.replace(lockedHead.indexOf(u"lock"_s), u"unlock"_s);
    QTest::newRow("locked, in the trash") << kept << lockedHead + tail + QStringList{u"restore"_s};
}

void TestContextMenu::entriesFollowTheClip()
{
    QFETCH(ClipboardItem, item);
    QFETCH(QStringList, expected);
    // Built with no services at all: which entries stand at the top level follows from the clip
    // alone, and "openIn>" is there even though no browser is known.
    const std::unique_ptr<QMenu> menu = ContextMenuBuilder(item, {}).build();
    QCOMPARE(entries(*menu), expected);
    // Every entry shows its text, never its key.
    for (const QAction* action : menu->actions())
        QVERIFY2(action->isSeparator() || action->text() != action->objectName(), qPrintable(action->objectName()));
}

void TestContextMenu::submenusListWhatThereIsNow()
{
    const Folder work{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Work"_s, u"Red"_s, u"star.fill"_s, {}};
    const Folder home{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Home"_s, u"Blue"_s, u"house"_s, {}};
    std::vector<Folder> folders;
    std::vector<Transform> transforms;
    // Added in an order that differs from the expected one, and with one that is switched off. The
    // menu must leave out "Off" and put "Upper" before "lower", which agrees with comparing by
    // character code, where U is 0x55 and l is 0x6C.
    for (const auto& [name, on] : {std::pair{u"lower"_s, true}, {u"Upper"_s, true}, {u"Off"_s, false}}) {
        Transform transform;
        transform.id = QUuid::createUuid();
        transform.name = name;
        transform.activated = on;
        transforms.push_back(transform);
    }
    ContextMenuBuilder::Services services;
    // Both functions read the local lists by reference, so a change to `folders` or `transforms`
    // shows in the next menu that is built.
    services.folders = [&folders] { return folders; };
    services.transforms = [&transforms] { return transforms; };
    QStringList actions;
    const auto build = [&actions, &services](const ClipboardItem& item) {
        std::unique_ptr<ClipMenu> menu = ContextMenuBuilder(item, services).build();
        // The menu is also the context of the connection, which therefore ends with the menu.
        connect(menu.get(), &ClipMenu::actionChosen, menu.get(), [&actions](const ClipAction& action) {
            // Notes the collection's name if the action carries one, otherwise the transform's,
            // and "?" if it carries neither.
            actions.append(action.folder ? action.folder->name : action.transform ? action.transform->name : u"?"_s);
        });
        return menu;
    };
    ClipboardItem item = clip(ItemContent::Text{u"x"_s});

    // No collections: the separator and the way to make one.
    std::unique_ptr<QMenu> menu = build(item);
    QCOMPARE(entries(*submenu(*menu, u"addToCollection"_s)), (QStringList{u"-"_s, u"manageCollection"_s}));
    QCOMPARE(entries(*submenu(*menu, u"transform"_s)), (QStringList{u"Upper"_s, u"lower"_s}));

    // The list as it is when the menu opens; the clip's own collection alone is checked.
    folders = {work, home};
    item.collectionId = home.id;
    // Assigning a new menu deletes the old one with its submenus, so pointers into it must be
    // fetched again, as the next line does.
    menu = build(item);
    QMenu* collections = submenu(*menu, u"addToCollection"_s);
    QCOMPARE(entries(*collections), (QStringList{u"Work"_s, u"Home"_s, u"-"_s, u"manageCollection"_s}));
    QVERIFY(!entry(*collections, u"Work"_s)->isChecked());
    QVERIFY(entry(*collections, u"Home"_s)->isChecked());
    // The entry is listed, but with the services given here it cannot be chosen.
    QVERIFY(!entry(*collections, u"manageCollection"_s)->isEnabled());
    entry(*collections, u"Work"_s)->trigger();
    entry(*submenu(*menu, u"transform"_s), u"lower"_s)->trigger();
    QCOMPARE(actions, (QStringList{u"Work"_s, u"lower"_s}));

    // With no transform activated the submenu is there, empty.
    transforms.clear();
    // Unlike "addToCollection", which keeps an entry of its own, this submenu has nothing to show
    // without transforms.
    menu = build(item);
    QCOMPARE(entries(*submenu(*menu, u"transform"_s)), QStringList());
}

void TestContextMenu::openEntriesGoToTheDesktopSafely()
{
    // Browsers and editors come from the installed desktop entries, and start with an argument vector.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(QDir().mkpath(applications));
    // The file is closed when the function returns, so the entry is complete on disk before
    // anything reads it.
    const auto write = [&applications](const QString& name, const QByteArray& contents) {
        QFile file(applications + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    // The two entries differ in what makes them found: this one by its WebBrowser category, the
    // editor below by its MIME type. Both run `true`, which does nothing.
    write(u"test-web.desktop"_s, "[Desktop Entry]\nType=Application\nName=Test Web\nExec=true --tab %u\n"
                                 "Categories=Network;WebBrowser;\n");
    write(u"test-editor.desktop"_s, "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=true --edit %F\n"
                                    "MimeType=text/plain;\n");
    // Runs on each way out, so the two programs do not stay installed for other tests.
    const auto cleanUp = qScopeGuard([&applications] {
        for (const QString& name : {u"test-web"_s, u"test-editor"_s})
            QFile::remove(applications + u'/' + name + u".desktop"_s);
    });

    Recorder recorder;
    QStringList hidden;
    ContextMenuBuilder::Services services;
    services.files = recorder.files();
    services.browsers = [] { return Browser::all(); };
    services.applications = [](const QString& type) { return DesktopEntry::handlersOf(type); };
    // `services` is held by reference, so the switch of `savesToFile` further down takes effect in
    // the next menu.
    const auto build = [&hidden, &services](const ClipboardItem& item) {
        std::unique_ptr<ClipMenu> menu = ContextMenuBuilder(item, services).build();
        connect(menu.get(), &ClipMenu::hideSideWindowRequested, menu.get(),
                [&hidden](bool force) { hidden.append(force ? u"force"_s : u"hide"_s); });
        return menu;
    };

    // The address holds a space and characters that mean something to a shell. It must arrive as
    // one argument, with the space as %20, and not be split or run.
    const QUrl page(u"https://example.org/a b;$(reboot)"_s);
    std::unique_ptr<QMenu> menu = build(clip(ItemContent::Link{page, {}, {}}));
    entry(*menu, u"open"_s)->trigger();
    entry(*submenu(*menu, u"openIn"_s), u"Test Web"_s)->trigger();
    // A link of another scheme is not handed on at all.
    const QUrl script(u"javascript:alert(1)"_s);
    menu = build(clip(ItemContent::Link{script, {}, {}}));
    entry(*menu, u"open"_s)->trigger();
    entry(*submenu(*menu, u"openIn"_s), u"Test Web"_s)->trigger();

    // A program or a folder is shown in the file manager, never started.
    const QString program = m_data->folder.root() + u"/tool"_s;
    QFile tool(program);
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    // The owner's permission to execute is what makes this file a program; the permissions it
    // already has are kept.
    tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
    menu = build(fileClip(program));
    entry(*menu, u"open"_s)->trigger();
    menu = build(fileClip(m_data->folder.root()));
    entry(*menu, u"open"_s)->trigger();
    // A file clip's path is no content to save.
    services.savesToFile = true;
    // `savesToFile` is on here, so the entry is disabled because of the clip and not for want of
    // the service. The temporary menu lives until the end of the statement, long enough for the
    // check.
    QVERIFY(!entry(*submenu(*build(fileClip(program)), u"share"_s), u"share.saveToFile"_s)->isEnabled());
    services.savesToFile = false;

    // A text clip opens with an editor as a file of the program's own.
    ClipboardItem note = clip(ItemContent::Text{u"note"_s}, u"a note to edit"_s);
    menu = build(note);
    // Two levels down: "share" first, then "share.openWith" inside it.
    QMenu* openWith = submenu(*submenu(*menu, u"share"_s), u"share.openWith"_s);
    QVERIFY(openWith->isEnabled());
    entry(*openWith, u"Test Editor"_s)->trigger();
    // Asks for the file again after the editor was started. The list of calls below expects the
    // same path in both cases, so a clip must keep its file.
    const std::optional<QUrl> shared = ContextMenuBuilder::sharedFile(note, nullptr);
    QVERIFY(shared);
    QFile written(shared->toLocalFile());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file holds the clip's string, "a note to edit", and not the "note" of its text content.
    QCOMPARE(written.readAll(), "a note to edit");
    QVERIFY(!entry(*submenu(*menu, u"share"_s), u"share.nearby"_s)->isEnabled());

    // Five requests for seven chosen entries: the two chosen on the javascript address leave no
    // line. The `open` request is noted in readable form, while the browser gets the fully encoded
    // address.
    QCOMPARE(recorder.calls, (QStringList{
                                 u"open "_s + page.toString(),
                                 u"start true --tab|"_s + page.toString(QUrl::FullyEncoded),
                                 u"reveal tool"_s,
                                 u"reveal "_s + QUrl::fromLocalFile(m_data->folder.root()).fileName(),
                                 u"start true --edit|"_s + shared->toLocalFile(),
                             }));
    // One request to hide for each of the seven entries triggered above, also for the two that
    // handed nothing to the desktop.
    QCOMPARE(hidden.size(), 7);
    QVERIFY(!hidden.contains(u"force"_s));
}

void TestContextMenu::rightClickOpensTheMenuWhoseEntriesReachTheList()
{
    Database& database = m_data->database;
    // The second argument is an age, so "newer" comes to row 0 and "older" to row 1.
    StoredClips::insert(database, StoredClips::text(u"newer"_s, 10));
    const Platform::ObjectId older = StoredClips::insert(database, StoredClips::text(u"older"_s, 20));
    ClipListServices services;
    // Held by pointer so that the test can end the list state while a menu made from it is still
    // open.
    auto holder =
        std::make_unique<ClipListState>(ClipListState::Place::main, database, services, [] { return Preference(); });
    CollectionView view(ListDisplay::vertical, *holder);
    view.setCellMenu(ContextMenuBuilder::forList(*holder));
    view.resize(300, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy published(holder.get(), &ClipListState::itemsChanged);
    holder->reload();
    QVERIFY(published.wait(5000));
    QCOMPARE(view.model()->rowCount(), 2);

    // The menu of the clip under the pointer; the test chooses "lock" in it.
    QStringList shown;
    // Must be called before the click, which may not return while the menu is up. The name is
    // copied because the timer fires after this function has returned.
    const auto chooseLater = [&shown](const QString& name) {
        QTimer::singleShot(50, [&shown, name] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No menu means no entry in `shown`, so its size counts the menus that really opened.
            if (!menu)
                return;
            shown.append(menu->objectName());
            if (QAction* chosen = entry(*menu, name))
                chosen->trigger();
            menu->close();
        });
    };
    chooseLater(u"lock"_s);
    // Through the window, as the platform delivers clicks, so the right press becomes a menu request.
    const QPoint second = view.viewport()->mapTo(&view, view.visualRect(view.model()->index(1, 0)).center());
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, second);
    QTRY_COMPARE(shown, QStringList{u"clipMenu"_s});
    // The right click also selects the clip it falls on, so the menu and the selection agree.
    QCOMPARE(view.controller().selectedItem()->string, u"older"_s);
    const auto context = database.backgroundContext();
    // The lock is written some time after the entry was chosen, so the store is read again on each
    // try until it shows.
    QTRY_VERIFY([&] {
        bool locked = false;
        context->performAndWait([&] { locked = StoredClip::fromObject(*context->existingObject(older)).locked; });
        return locked;
    }());

    // Outside every cell there is no menu.
    chooseLater(QString());
    // The view is 500 high and holds two clips, so this point lies below the last cell.
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {}, view.viewport()->mapTo(&view, QPoint(150, 480)));
    // Three times the 50 ms of the timer, so it has fired and found no menu by the time `shown` is
    // checked.
    QTest::qWait(150);
    QCOMPARE(shown.size(), 1);

    // Saving asks where through the program's image and text saving, once the side window is out of the way.
    QStringList proposed;
    const QString target = m_data->folder.root() + u"/saved.txt"_s;
    // Takes the place of the file dialog: it notes the name proposed and answers with a fixed
    // path.
    SaveFileService saving([&proposed, &target](const QString& name) {
        proposed.append(name);
        return std::optional<QString>(target);
    });
    // Set after the list state was made, yet the menu built on the next line is expected to use
    // it.
    services.saving = &saving;
    std::unique_ptr<QMenu> saveMenu = ContextMenuBuilder::forList(*holder)(*view.controller().selectedItem());
    entry(*submenu(*saveMenu, u"share"_s), u"share.saveToFile"_s)->trigger();
    // Nothing is asked within the trigger itself. The question comes from a later turn of the
    // event loop, which gives the side window time to hide.
    QCOMPARE(proposed, QStringList());
    QTRY_COMPARE(proposed, QStringList{u"Untitled.txt"_s});
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), "older");

    // An entry of a menu still open when its list state goes does nothing.
    const std::unique_ptr<QMenu> menu = ContextMenuBuilder::forList(*holder)(*view.controller().selectedItem());
    // The view's function was made from the list state, so it is taken away before the state goes.
    view.setCellMenu({});
    holder.reset();
    entry(*menu, u"delete"_s)->trigger();
    // Both clips are still stored, so the "delete" chosen after the state was gone did not reach
    // the store.
    QCOMPARE(StoredClips::stored(database), (QStringList{u"newer"_s, u"older"_s}));
}

QTEST_MAIN(TestContextMenu)
#include "TestContextMenu.moc"

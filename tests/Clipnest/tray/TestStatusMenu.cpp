// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Store.h"
#include "Clipnest/tray/StatusMenu.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Toolcrate/interface/MenuHandler.h"
#include "support/RecordingPasting.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// The menu as the user reads it: titles, with "-" for separators.
QStringList titles(const QMenu& menu)
{
    QStringList result;
    const QList<QAction*> actions = menu.actions();
    for (const QAction* action : actions)
        result << (action->isSeparator() ? u"-"_s : action->text());
    return result;
}

// Matches on the exact displayed text and returns the first hit, or null when there is none. The
// callers use the result without a null check, so fill() must have run on the menu before.
QAction* entry(const QMenu& menu, const QString& title)
{
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

/// A picture of the icon as it is drawn in a menu, to tell icons apart by what the user sees.
QByteArray pixels(const QIcon& icon)
{
    // One fixed format makes the bytes of two icons comparable. At four bytes a pixel the rows
    // have no padding, so 16 by 16 pixels give 1024 bytes, all of them picture.
    const QImage image = icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32);
    // This constructor copies the bytes, which is needed because the image dies when the function
    // returns.
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

/// Connects every request of `menu` but the pause entry's, each to `record` with the entry's key.
void connectRequests(StatusMenu& menu, const std::function<void(const QString&)>& record)
{
    // The inner lambda captures record and key by value, because it runs long after this function
    // has returned. With the menu as context object, the connections end with the menu.
    const auto take = [&menu, &record](void (StatusMenu::*signal)(), const QString& key) {
        QObject::connect(&menu, signal, &menu, [record, key] { record(key); });
    };
    take(&StatusMenu::pasteStackToggleRequested, u"queue"_s);
    take(&StatusMenu::captureTextRequested, u"captureText"_s);
    take(&StatusMenu::settingsRequested, u"settings"_s);
    take(&StatusMenu::mainWindowRequested, u"mainWindow"_s);
    take(&StatusMenu::quitRequested, u"quit"_s);
}

} // namespace

// The tests of the entries each build their own Store, MenuHandler and StatusMenu, connect
// receivers, and only then call fill(), because an entry whose request nobody receives comes out
// disabled. They then read or trigger the actions in the handler's menu.
class TestStatusMenu : public QObject
{
    Q_OBJECT

private slots:
    void holdsItsEntriesOnceWithPauseFirst();
    void pauseEntryFlipsCapturingAndFollowsIt();
    void entriesRunTheirActions();
    void featuresTheProgramLacksAreDisabled();
    void pasteStackEntryOpensAndClosesTheWindow();
};

void TestStatusMenu::holdsItsEntriesOnceWithPauseFirst()
{
    Store store;
    Toolcrate::MenuHandler handler;
    StatusMenu menu(handler, store);
    // Receivers that do nothing are enough here: they only have to exist for the entries to be
    // enabled, which is checked below.
    connectRequests(menu, [](const QString&) {});
    QObject::connect(&menu, &StatusMenu::openUrlRequested, &menu, [](const QUrl&) {});
    menu.fill();
    // The second call must add nothing; otherwise the ten titles and seven items expected below
    // would double.
    menu.fill();
    // Without a tray icon to title it, the pause entry stays blank.
    const QStringList expected{QString(), u"-"_s,          qtTrId("queue"),    qtTrId("captureText"),
                               u"-"_s,    qtTrId("about"), qtTrId("settings"), qtTrId("mainWindow"),
                               u"-"_s,    qtTrId("quit")};
    QCOMPARE(titles(handler.menu()), expected);
    // Ten rows in the menu less three separators leave seven items.
    QCOMPARE(handler.items().size(), std::size_t{7});
    for (const auto& item : handler.items()) {
        QVERIFY(item.menuItem->shortcut().isEmpty());
        QVERIFY(item.menuItem->isEnabled());
    }
    // No desktop theme here: every entry but the pause one has its picture from Breeze behind it, each its own,
    // not one fallback drawn six times.
    QSet<QString> names;
    QSet<QByteArray> pictures;
    for (std::size_t i = 1; i < handler.items().size(); ++i) {
        const QIcon icon = handler.items().at(i).menuItem->icon();
        // Both halves count: an icon can carry a name with no picture behind it, so the drawing is
        // asked for as well. The entry's title is printed on failure.
        QVERIFY2(!icon.name().isEmpty() && !icon.pixmap(16).isNull(),
                 qPrintable(handler.items().at(i).menuItem->text()));
        names.insert(icon.name());
        pictures.insert(pixels(icon));
    }
    // A set drops duplicates, so it reaches six only if all six differ. Names may differ while the
    // drawings are the same, hence the second comparison by pixels.
    QCOMPARE(names.size(), qsizetype(handler.items().size() - 1));
    QCOMPARE(pictures.size(), qsizetype(handler.items().size() - 1));
}

void TestStatusMenu::pauseEntryFlipsCapturingAndFollowsIt()
{
    Store store;
    // The lambda keeps a reference to the store, so the store has to be declared first and outlive
    // the icon.
    TrayIcon trayIcon([&store] { return store.preference(); }, {});
    // The handler fills the tray icon's own menu here, which is why the pause entry is found at
    // the front of that menu below.
    Toolcrate::MenuHandler handler(*trayIcon.menu());
    StatusMenu menu(handler, store);
    // This connection is what gives the pause entry its title and picture. It is made before
    // fill() because both are read right after it.
    QObject::connect(&menu, &StatusMenu::pauseItemChanged, &trayIcon, &TrayIcon::updatePauseItem);
    menu.fill();
    QAction* pause = trayIcon.menu()->actions().front();
    QCOMPARE(pause, handler.items().front().menuItem);
    QCOMPARE(pause->text(), qtTrId("pause"));
    // Taken before the trigger, since the same action then gets its other icon.
    const QByteArray pausePicture = pixels(pause->icon());
    pause->trigger();
    QCOMPARE(store.preference().enablesTracking, false);
    QCOMPARE(pause->text(), qtTrId("resume"));
    QVERIFY(!pause->icon().pixmap(16).isNull() && pixels(pause->icon()) != pausePicture);
    pause->trigger();
    QCOMPARE(store.preference().enablesTracking, true);
    QCOMPARE(pause->text(), qtTrId("pause"));

    // The tray icon follows a change made elsewhere when the settings reach it.
    store.update([](Preference& p) { p.enablesTracking = false; });
    // Nothing in this test connects the store to the tray icon, so the changed settings are handed
    // over by hand.
    trayIcon.update(store.preference());
    QCOMPARE(pause->text(), qtTrId("resume"));
    // A new icon after the old one was removed finds the entries in place, once.
    trayIcon.update([&] {
        // The change is made on a copy, so the store itself still has its own value for
        // showsInTray.
        Preference hidden = store.preference();
        hidden.showsInTray = false;
        return hidden;
    }());
    menu.fill();
    QCOMPARE(handler.items().size(), std::size_t{7});
}

void TestStatusMenu::entriesRunTheirActions()
{
    Store store;
    Toolcrate::MenuHandler handler;
    QStringList ran;
    QList<QUrl> opened;
    StatusMenu menu(handler, store);
    connectRequests(menu, [&ran](const QString& key) { ran << key; });
    QObject::connect(&menu, &StatusMenu::openUrlRequested, &menu, [&opened](const QUrl& url) { opened << url; });
    menu.fill();
    for (const char* key : {"queue", "captureText", "settings", "mainWindow", "quit"})
        entry(handler.menu(), qtTrId(key))->trigger();
    // The list keeps order and repeats, so one comparison shows that each entry sent its own
    // request, and sent it once.
    QCOMPARE(ran, (QStringList{u"queue"_s, u"captureText"_s, u"settings"_s, u"mainWindow"_s, u"quit"_s}));
    entry(handler.menu(), qtTrId("about"))->trigger();
    QCOMPARE(opened, QList{StatusMenu::productPage()});
    // Capturing starts switched on, and only the pause entry may change that; none of the six
    // entries triggered here is that one.
    QVERIFY(store.preference().enablesTracking);
}

void TestStatusMenu::featuresTheProgramLacksAreDisabled()
{
    Store store;
    Toolcrate::MenuHandler handler;
    StatusMenu menu(handler, store);
    // Quit is the only request with a receiver. The pause entry is enabled without one because it
    // changes the store's preference itself.
    QObject::connect(&menu, &StatusMenu::quitRequested, &menu, [] {});
    menu.fill();
    QVERIFY(handler.items().front().menuItem->isEnabled());
    QVERIFY(!entry(handler.menu(), qtTrId("queue"))->isEnabled());
    QVERIFY(!entry(handler.menu(), qtTrId("about"))->isEnabled());
    QVERIFY(entry(handler.menu(), qtTrId("quit"))->isEnabled());
}

void TestStatusMenu::pasteStackEntryOpensAndClosesTheWindow()
{
    RecordingPasting pasting;
    PasteStackManager stacks(
        pasting, [] { return Preference::defaults(); }, PasteStackWindow::factory());
    // The second round shows that a stack closed once can be opened again, starting from no window
    // as the first round did.
    for (int round = 0; round < 2; ++round) {
        StatusMenu::togglePasteStack(stacks);
        QVERIFY(stacks.window() && stacks.window()->isVisible());
        QVERIFY(stacks.isActive());
        StatusMenu::togglePasteStack(stacks);
        // Polled rather than checked at once, since the window may go only after the event loop
        // has run.
        QTRY_VERIFY(!stacks.window());
        QVERIFY(!stacks.isActive());
    }
}

QTEST_MAIN(TestStatusMenu)
#include "TestStatusMenu.moc"

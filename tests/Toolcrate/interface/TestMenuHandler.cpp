// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/MenuHandler.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::MenuHandler;

// Checks that choosing a menu entry runs the closure registered for that very entry. add() puts an
// action into the menu and lists it in items(); triggering the action leads back to its closure.
// Matching goes by the action object, not its text. The handler works on a menu of its own or on
// one it borrows.
class TestMenuHandler : public QObject
{
    Q_OBJECT

private slots:
    void eachEntryRunsOnlyItsOwnClosureOnce();
    void entriesAddedElsewhereRunNothing();
    void borrowedMenuGetsTheEntries();
};

void TestMenuHandler::eachEntryRunsOnlyItsOwnClosureOnce()
{
    MenuHandler handler;
    int first = 0;
    int second = 0;
    handler.add(u"Same"_s, QIcon(), [&first] { ++first; });
    // Both entries carry the same text, so a lookup by text could not tell their closures apart.
    handler.add(u"Same"_s, QIcon(), [&second] { ++second; });
    QCOMPARE(handler.menu().actions().size(), 2);
    QCOMPARE(handler.items().size(), std::size_t{2});
    QVERIFY(handler.items()[0].menuItem->icon().isNull());
    QVERIFY(handler.items()[0].menuItem->shortcut().isEmpty());

    // Choosing an entry goes through the menu, as a click does.
    handler.items()[1].menuItem->trigger();
    QCOMPARE(first, 0);
    QCOMPARE(second, 1);
    handler.items()[0].menuItem->trigger();
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);
}

void TestMenuHandler::entriesAddedElsewhereRunNothing()
{
    MenuHandler handler;
    int runs = 0;
    handler.add(u"Mine"_s, QIcon(), [&runs] { ++runs; });
    QAction* foreign = handler.menu().addAction(u"Foreign"_s);
    foreign->trigger();
    // Shares its text with a registered entry but is a different object, so handle() must ignore
    // it.
    QAction unrelated(u"Mine"_s);
    handler.handle(&unrelated);
    QCOMPARE(runs, 0);
}

void TestMenuHandler::borrowedMenuGetsTheEntries()
{
    QMenu menu;
    menu.addAction(u"Before"_s);
    int runs = 0;
    {
        // The inner scope destroys the handler while the menu lives on with both entries.
        MenuHandler handler(menu);
        handler.add(u"Added"_s, QIcon(), [&runs] { ++runs; });
        QCOMPARE(&handler.menu(), &menu);
        menu.actions().last()->trigger();
        QCOMPARE(runs, 1);
    }
    // The borrowed menu outlives its handler.
    QCOMPARE(menu.actions().size(), 2);
}

QTEST_MAIN(TestMenuHandler)
#include "TestMenuHandler.moc"

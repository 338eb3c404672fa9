// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/PasteStackManager.h"
#include "Platform/base/DispatchQueue.h"
#include "support/RecordingPasting.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using Clipnest::PasteStack;
using Clipnest::PasteStackManager;
using Clipnest::Preference;
using Item = PasteStack::Item;

namespace
{

/// A manager with an open window, stack 1 selected, and settings the test can change.
struct Fixture
{
    // Members are built in the order declared and destroyed in reverse. The manager comes last
    // because it is given this object and callbacks that reach settings and windows.
    RecordingPasting pasting;
    Preference settings;
    // Owns the fake windows, while the manager gets a bare pointer. A closed window stays in the
    // list, so the size counts the windows ever created.
    std::vector<std::unique_ptr<FakeStackWindow>> windows;
    // Settings come through a callback that returns their present value, so a test can change them
    // after construction. The callbacks capture this, so a Fixture has to stay at the address
    // where it was built.
    PasteStackManager manager{pasting, [this] { return settings; },
                              [this](PasteStackManager& m) {
                                  windows.push_back(std::make_unique<FakeStackWindow>(m));
                                  return windows.back().get();
                              }};

    Fixture()
    {
        // Pasting works only while the window is visible, and added items need a selected stack,
        // so both are set up before a test starts.
        manager.showWindow();
        manager.setActive(true);
        manager.setSelectedStack(manager.stacks().first());
    }

    // Needs a selected stack. After setSelectedStack(nullptr) neither this nor the two readers
    // below may be called.
    PasteStack& stack() { return *manager.selectedStack(); }

    QStringList texts() const
    {
        QStringList result;
        for (const Item& item : manager.selectedStack()->items())
            result.append(item.text);
        return result;
    }

    QString selectedText() const
    {
        // Gives "(none)" both for an empty selection and for one whose id matches no entry. Tests
        // that must tell them apart look at selection() itself.
        const auto item = manager.selectedStack()->selectedItem();
        return item ? item->text : u"(none)"_s;
    }

    // One call stands for one copy by the user, which may bring several items. Separate calls
    // stand for separate copies.
    void copy(const QStringList& values)
    {
        QList<Item> items;
        for (const QString& value : values)
            items.append(Item::make(value));
        manager.addItems(items);
    }

    /// One paste, waited for like the real write.
    void pasteNext()
    {
        // The paste completes later, so the count is taken first and the wait ends when it grows.
        // This suits only pastes that get typed, as an untyped one adds no record and would run
        // into the timeout.
        const qsizetype before = pasting.pasted.size();
        manager.pasteNext();
        QTRY_VERIFY_WITH_TIMEOUT(pasting.pasted.size() > before, 1000);
    }
};

} // namespace

class TestPasteStackManager : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTenStacksAndNothingSelected();
    void insertsByTheInsertMode_data();
    void insertsByTheInsertMode();
    void addsNothingWithoutASelectedStackOrEntries();
    void pastesInOrderAndWraps_data();
    void pastesInOrderAndWraps();
    void pastesTheWholeStackAtOnce();
    void selectionNamingNoEntryPastesTheClipboard_data();
    void selectionNamingNoEntryPastesTheClipboard();
    void untypedPasteKeepsTheEntryNext();
    void pastesOnlyWhileTheWindowIsVisible();
    void pastingAnEntryKeepsTheSelection();
    void closingTheWindowEndsCollecting();
    void copiedItemsArriveOnTheMainThread();
};

void TestPasteStackManager::startsWithTenStacksAndNothingSelected()
{
    RecordingPasting pasting;
    // The window callback is left empty, which is fine as long as no test step shows a window.
    PasteStackManager manager(pasting, [] { return Preference::defaults(); }, {});
    QCOMPARE(manager.stacks().size(), 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(manager.stacks().at(i)->id(), i + 1);
    QVERIFY(!manager.selectedStack());
    QVERIFY(!manager.isActive());
    QVERIFY(!manager.window());
    // Fails the build rather than the test on a platform where atomic_bool could need a lock.
    static_assert(std::atomic_bool::is_always_lock_free);
}

void TestPasteStackManager::insertsByTheInsertMode_data()
{
    QTest::addColumn<Preference::QueueInsertMode>("mode");
    // Each inner list is one call of Fixture::copy(), so {{x}, {a, b}} means x alone, then a and b
    // together.
    QTest::addColumn<QList<QStringList>>("copies");
    QTest::addColumn<QStringList>("stack");
    QTest::addColumn<QString>("selected");
    using Mode = Preference::QueueInsertMode;
    QTest::newRow("first: newest on top")
        << Mode::first << QList<QStringList>{{u"a"_s}, {u"b"_s}} << QStringList{u"b"_s, u"a"_s} << u"b"_s;
    QTest::newRow("last: newest at the bottom")
        << Mode::last << QList<QStringList>{{u"a"_s}, {u"b"_s}} << QStringList{u"a"_s, u"b"_s} << u"b"_s;
    // Items of one copy go on top one after another: x, then a above it, then b above that, giving
    // b, a, x. The selection lands on a, the first item of the copy, and not on the top entry.
    QTest::newRow("first: one copy of two items") << Mode::first << QList<QStringList>{{u"x"_s}, {u"a"_s, u"b"_s}}
                                                  << QStringList{u"b"_s, u"a"_s, u"x"_s} << u"a"_s;
    // Here the copy keeps its order below x, and the selection lands on b, its last item.
    QTest::newRow("last: one copy of two items") << Mode::last << QList<QStringList>{{u"x"_s}, {u"a"_s, u"b"_s}}
                                                 << QStringList{u"x"_s, u"a"_s, u"b"_s} << u"b"_s;
}

void TestPasteStackManager::insertsByTheInsertMode()
{
    QFETCH(Preference::QueueInsertMode, mode);
    QFETCH(QList<QStringList>, copies);
    QFETCH(QStringList, stack);
    QFETCH(QString, selected);
    Fixture f;
    // The mode must be set before the copies, since it decides where they go in.
    f.settings.setQueueInsertMode(mode);
    for (const QStringList& copy : copies)
        f.copy(copy);
    QCOMPARE(f.texts(), stack);
    QCOMPARE(f.selectedText(), selected);
}

void TestPasteStackManager::addsNothingWithoutASelectedStackOrEntries()
{
    Fixture f;
    f.copy({u"a"_s, u"b"_s});
    f.stack().select(f.stack().items().at(1));
    // A copy of a file yields no entry and clears the selection; the next paste only selects the first entry.
    f.manager.addItems({});
    QCOMPARE(f.stack().items().size(), 2);
    // Both entries are still there, so the empty selection comes from the empty copy and not from
    // a removal.
    QVERIFY(f.stack().selection().isEmpty());

    f.manager.setSelectedStack(nullptr);
    // No stack is selected, so this item must turn up nowhere.
    f.copy({u"lost"_s});
    // Stack 1 keeps its two entries from before and the other nine stay empty.
    for (PasteStack* stack : f.manager.stacks())
        QVERIFY(!stack->items().contains(Item{}) && stack->items().size() == (stack->id() == 1 ? 2 : 0));
}

void TestPasteStackManager::pastesInOrderAndWraps_data()
{
    QTest::addColumn<Preference::QueueInsertMode>("mode");
    QTest::addColumn<QStringList>("pasted");
    // Copies a, b, c; the selection starts on the newest, the edge it went in at.
    QTest::newRow("first: top to bottom, then wraps")
        << Preference::QueueInsertMode::first << QStringList{u"c"_s, u"b"_s, u"a"_s, u"c"_s};
    // The stack reads a, b, c with c selected at the bottom. The entry after c is therefore a at
    // the top, then b, then c again.
    QTest::newRow("last: from the newest, wrapping to the top")
        << Preference::QueueInsertMode::last << QStringList{u"c"_s, u"a"_s, u"b"_s, u"c"_s};
}

void TestPasteStackManager::pastesInOrderAndWraps()
{
    QFETCH(Preference::QueueInsertMode, mode);
    QFETCH(QStringList, pasted);
    Fixture f;
    f.settings.setQueueInsertMode(mode);
    for (const QString& text : {u"a"_s, u"b"_s, u"c"_s})
        f.copy({text});
    // Four pastes over three entries, so the last one shows the wrap.
    for (int i = 0; i < 4; ++i)
        f.pasteNext();
    QCOMPARE(f.pasting.pasted, pasted);
    QCOMPARE(f.stack().items().size(), 3); // pasting never removes an entry

    // A single entry stays selected.
    Fixture single;
    // With one entry the next one is itself, so pasting twice gives the same text and the
    // selection does not go empty.
    single.copy({u"only"_s});
    single.pasteNext();
    single.pasteNext();
    QCOMPARE(single.pasting.pasted, (QStringList{u"only"_s, u"only"_s}));
    QCOMPARE(single.selectedText(), u"only"_s);
}

void TestPasteStackManager::pastesTheWholeStackAtOnce()
{
    Fixture f;
    f.settings.setQueuePasteMode(Preference::QueuePasteMode::all);
    f.copy({u"a"_s});
    // An entry with empty text still takes its place in the joined text: "b", "" and "a" joined by
    // line feeds make "b\n\na".
    f.copy({QString()});
    f.copy({u"b"_s});
    f.pasteNext();
    QCOMPARE(f.pasting.pasted, QStringList{u"b\n\na"_s});
    // Pasting all does not advance the selection, which is still on the newest copy.
    QCOMPARE(f.selectedText(), u"b"_s);

    Fixture empty;
    empty.settings.setQueuePasteMode(Preference::QueuePasteMode::all);
    // An empty stack still goes through with the paste and yields one empty text.
    empty.pasteNext();
    QCOMPARE(empty.pasting.pasted, QStringList{QString()});
}

void TestPasteStackManager::selectionNamingNoEntryPastesTheClipboard_data()
{
    // Names one of three ways to end up without a selected entry. The first two leave the
    // selection empty, the third leaves an id in it that matches nothing.
    QTest::addColumn<QString>("how");
    QTest::newRow("nothing selected") << u"none"_s;
    QTest::newRow("delete key removed the selected entry") << u"removed"_s;
    QTest::newRow("stale id in the selection") << u"stale"_s;
}

void TestPasteStackManager::selectionNamingNoEntryPastesTheClipboard()
{
    QFETCH(QString, how);
    Fixture f;
    f.copy({u"a"_s});
    f.copy({u"b"_s});
    if (how == u"none")
        f.stack().setSelection({});
    else if (how == u"removed")
        f.stack().removeSelected();
    else
        f.stack().setSelection({QUuid::createUuid()});

    // Called directly and not through the fixture's helper, because the checks below are about a
    // paste that writes nothing.
    f.manager.pasteNext();
    // Lets queued work run, so that a write posted for later would show in the count.
    QCoreApplication::processEvents();
    QCOMPARE(f.pasting.pasted, QStringList{u"before"_s}); // the clipboard as it was, unwritten
    QCOMPARE(f.pasting.writes, 0);
    // An empty selection moves to the first entry, which the next paste then pastes.
    if (how != u"stale") {
        // With "none" both entries remain and the newest is first. With "removed" the selected b
        // is gone and a is first.
        const QString first = f.stack().items().first().text;
        QCOMPARE(f.selectedText(), first);
        f.pasteNext();
        QCOMPARE(f.pasting.pasted, (QStringList{u"before"_s, first}));
    } else {
        // The stale id keeps the selection from being empty, so it does not move to the first
        // entry.
        QCOMPARE(f.selectedText(), u"(none)"_s);
    }
}

void TestPasteStackManager::untypedPasteKeepsTheEntryNext()
{
    Fixture f;
    f.copy({u"a"_s});
    f.copy({u"b"_s});
    const QString next = f.selectedText();
    f.pasting.typesPastes = false; // the user's window has gone
    const int writes = f.pasting.writes;
    f.manager.pasteNext();
    // The clipboard is written even though the paste is not typed, so the write count is the sign
    // to wait for here.
    QTRY_COMPARE(f.pasting.writes, writes + 1);
    // Gives a wrongly queued advance of the selection the chance to happen before the check.
    QCoreApplication::processEvents();
    QCOMPARE(f.selectedText(), next);
    f.pasting.typesPastes = true;
    f.pasteNext();
    // Holds one text after two attempts: the untyped paste left no record, and the second attempt
    // brought the same entry.
    QCOMPARE(f.pasting.pasted, QStringList{next});
    QVERIFY(f.selectedText() != next);
}

void TestPasteStackManager::pastesOnlyWhileTheWindowIsVisible()
{
    Fixture f;
    f.copy({u"a"_s});
    // The fake window still exists and is merely hidden. Refusing the paste must depend on
    // visibility and not on the window pointer.
    f.windows.back()->visible = false;
    f.manager.pasteNext();
    QCoreApplication::processEvents();
    QCOMPARE(f.pasting.writes, 0);

    f.manager.showWindow(); // an open window is only brought to the front again
    QCOMPARE(f.windows.size(), 1u);
    // One showing comes from the fixture's constructor and one from the call above.
    QCOMPARE(f.windows.back()->presented, 2);
    f.pasteNext();
    QCOMPARE(f.pasting.pasted, QStringList{u"a"_s});
}

void TestPasteStackManager::pastingAnEntryKeepsTheSelection()
{
    Fixture f;
    f.copy({u"a"_s});
    f.copy({u"b"_s});
    // Under the fixture's default settings the newest copy goes on top, so a sits at index 1 while
    // b is selected.
    const Item a = f.stack().items().at(1);
    f.manager.pasteItem(a);
    QTRY_COMPARE(f.pasting.pasted, QStringList{u"a"_s});
    // An entry pasted by itself neither becomes the selection nor advances it.
    QCOMPARE(f.selectedText(), u"b"_s);
}

void TestPasteStackManager::closingTheWindowEndsCollecting()
{
    Fixture f;
    QVERIFY(f.manager.isActive());
    // Closes through the window the way a user would. The manager has to notice this itself, drop
    // its pointer and stop collecting.
    f.manager.window()->close();
    QVERIFY(!f.manager.isActive());
    QVERIFY(!f.manager.window());
    f.manager.showWindow();
    // The closed fake remains in the list, so two means that a new window was built.
    QCOMPARE(f.windows.size(), 2u);
}

using Platform::PasteboardItem;
using Platform::PasteboardType;

void TestPasteStackManager::copiedItemsArriveOnTheMainThread()
{
    Fixture f;
    // A queue of its own plays the part of the clipboard poll, so the items are handed over from
    // outside the main thread.
    Platform::DispatchQueue poll(u"ClipboardManager.Queue"_s);
    poll.async([&] { f.manager.addCopiedItems({Item::make(u"copied"_s)}); });
    // The job above uses f by reference, so f has to live until it has run. This wait also runs
    // the event loop, which lets the items reach the main thread before they are read.
    QTRY_COMPARE(f.texts(), QStringList{u"copied"_s});
    QCOMPARE(f.selectedText(), u"copied"_s);
}

// The QCoreApplication made here supplies the event loop that the waiting checks depend on.
QTEST_GUILESS_MAIN(TestPasteStackManager)
#include "TestPasteStackManager.moc"

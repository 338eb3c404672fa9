// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/PasteStack.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::PasteStack;
using Item = PasteStack::Item;

namespace
{

// Exercises a paste stack's selection, removal, flip and move, and what one entry writes to the
// pasteboard and how it compares. The tests build their own stack, fill it through setItems(),
// then check the order by text and the selection by id, since two entries with the same text still
// differ in id. A function ending in _data supplies rows for the test of the same name, which Qt
// Test runs once per row. The tests share no state, so their order does not matter.
QStringList texts(const PasteStack& stack)
{
    QStringList result;
    for (const Item& item : stack.items())
        result.append(item.text);
    return result;
}

/// A stack holding one entry per text, in that order.
void fill(PasteStack& stack, const QStringList& values)
{
    // The ids are made here and not handed back, so a test that needs one reads it from
    // stack.items() after this call.
    QList<Item> items;
    for (const QString& value : values)
        items.append(Item::make(value));
    stack.setItems(items);
}

} // namespace

class TestPasteStack : public QObject
{
    Q_OBJECT

private slots:
    void selectsOneOrNothing();
    void selectsFirstOnlyWhenNothingIsSelected();
    void removingPrunesTheSelection_data();
    void removingPrunesTheSelection();
    void flipKeepsTheSelection();
    void moves_data();
    void moves();
    void writersFollowTextAndImage();
    void entriesAreEqualOnlyWithTheirId();
};

void TestPasteStack::selectsOneOrNothing()
{
    PasteStack stack(1);
    fill(stack, {u"a"_s, u"b"_s});
    stack.select(stack.items().at(1));
    // The selection is a set of ids, while selectedItem() resolves the id to the whole entry in
    // the stack.
    QCOMPARE(stack.selection(), QSet<QUuid>{stack.items().at(1).id});
    QCOMPARE(stack.selectedItem(), std::optional(stack.items().at(1)));
    stack.select(std::nullopt);
    QVERIFY(stack.selection().isEmpty());
    QCOMPARE(stack.selectedItem(), std::nullopt);
}

void TestPasteStack::selectsFirstOnlyWhenNothingIsSelected()
{
    // With no entries there is no first one to pick, so the selection has to stay empty.
    PasteStack empty(1);
    empty.selectFirstIfNeeded();
    QVERIFY(empty.selection().isEmpty());

    PasteStack stack(2);
    fill(stack, {u"a"_s, u"b"_s});
    stack.select(stack.items().at(1));
    // b is already selected, so the call must not fall back to a.
    stack.selectFirstIfNeeded();
    QCOMPARE(stack.selectedItem()->text, u"b"_s);

    // A selection naming no entry is left alone.
    stack.setSelection({QUuid::createUuid()});
    stack.selectFirstIfNeeded();
    QCOMPARE(stack.selectedItem(), std::nullopt);

    stack.setSelection({});
    // An empty set is the case that gets filled. The random id above also gave no selected item,
    // but the set was not empty, so it stayed.
    stack.selectFirstIfNeeded();
    QCOMPARE(stack.selectedItem()->text, u"a"_s);
}

void TestPasteStack::removingPrunesTheSelection_data()
{
    QTest::addColumn<QString>("how");
    // The texts that remain of a, b, c, d when b and c are selected. The "given" row removes b and
    // d, one selected and one not, so the selection must shrink to c.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("delete key removes the selected") << u"selected"_s << QStringList{u"a"_s, u"d"_s};
    QTest::newRow("context menu removes the given") << u"given"_s << QStringList{u"a"_s, u"c"_s};
    QTest::newRow("remove all") << u"all"_s << QStringList{};
}

void TestPasteStack::removingPrunesTheSelection()
{
    QFETCH(QString, how);
    QFETCH(QStringList, left);
    PasteStack stack(1);
    fill(stack, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    // Ids are read before the removal, as the positions of the entries change with it.
    const QUuid b = stack.items().at(1).id;
    const QUuid c = stack.items().at(2).id;
    const QUuid d = stack.items().at(3).id;
    stack.setSelection({b, c});
    if (how == u"selected")
        stack.removeSelected();
    else if (how == u"given")
        stack.removeItems({b, d});
    else
        stack.removeAll();
    QCOMPARE(texts(stack), left);
    // An empty selection passes this loop untested, so it cannot tell pruning from clearing. The
    // check on c below covers that for the row where a selected entry survives.
    for (const QUuid& id : stack.selection())
        QVERIFY2(stack.indexOf(id).has_value(), "a removed entry stayed selected");
    if (how == u"given")
        QCOMPARE(stack.selection(), QSet<QUuid>{c});
}

void TestPasteStack::flipKeepsTheSelection()
{
    PasteStack stack(1);
    fill(stack, {u"a"_s, u"b"_s, u"c"_s});
    stack.select(stack.items().at(0));
    // Copied before the flip. Entry a goes from row 0 to row 2 and stays selected, because the
    // selection follows the id and not the row.
    const QSet<QUuid> selection = stack.selection();
    stack.flip();
    QCOMPARE(texts(stack), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    QCOMPARE(stack.selection(), selection);

    PasteStack single(2);
    fill(single, {u"only"_s});
    // The spy is attached after fill(), so the signal from filling is not counted. Reversing one
    // entry changes nothing and must stay silent.
    QSignalSpy changed(&single, &PasteStack::itemsChanged);
    single.flip();
    QCOMPARE(changed.size(), 0);
}

void TestPasteStack::moves_data()
{
    QTest::addColumn<QList<qsizetype>>("rows");
    // The destination is a gap between rows, counted before the moved rows are taken out: 0 is
    // above the first, 4 is below the last of four.
    QTest::addColumn<qsizetype>("destination");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("third above the first")
        << QList<qsizetype>{2} << qsizetype(0) << QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s};
    QTest::newRow("first to the end") << QList<qsizetype>{0} << qsizetype(4)
                                      << QStringList{u"b"_s, u"c"_s, u"d"_s, u"a"_s};
    // Rows 0 and 2 are a and c. They leave b and d behind and land after them in their old
    // relative order.
    QTest::newRow("two rows down") << QList<qsizetype>{0, 2} << qsizetype(4)
                                   << QStringList{u"b"_s, u"d"_s, u"a"_s, u"c"_s};
    // Gap 2 lies directly below row 1, so b goes back where it was.
    QTest::newRow("onto itself") << QList<qsizetype>{1} << qsizetype(2) << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("rows out of range") << QList<qsizetype>{9} << qsizetype(0)
                                       << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
}

void TestPasteStack::moves()
{
    QFETCH(QList<qsizetype>, rows);
    QFETCH(qsizetype, destination);
    QFETCH(QStringList, result);
    PasteStack stack(1);
    fill(stack, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
    stack.move(rows, destination);
    QCOMPARE(texts(stack), result);
}

void TestPasteStack::writersFollowTextAndImage()
{
    // Stands in for the caller's text conversion. Capitals in the result show that the text went
    // through it.
    const auto upper = [](const QString& text) { return text.toUpper(); };
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);

    const QList<PasteStack::PasteboardWriter> text = Item::make(u"abc"_s).pasteboardWriters(upper);
    QCOMPARE(text.size(), 1);
    QCOMPARE(std::get<QString>(text.first()), u"ABC"_s);
    // A single space is text enough for a writer, whereas an empty text without an image yields
    // none.
    QCOMPARE(Item::make(u" "_s).pasteboardWriters(upper).size(), 1);
    QVERIFY(Item::make(QString()).pasteboardWriters(upper).isEmpty());

    // The text comes before the image when an entry has both.
    const QList<PasteStack::PasteboardWriter> both = Item::make(u"x"_s, image).pasteboardWriters(upper);
    QCOMPARE(both.size(), 2);
    QVERIFY(std::holds_alternative<QString>(both.at(0)));
    QCOMPARE(std::get<QImage>(both.at(1)), image);
    const QList<PasteStack::PasteboardWriter> imageOnly = Item::make(QString(), image).pasteboardWriters(upper);
    QCOMPARE(imageOnly.size(), 1);
    QVERIFY(std::holds_alternative<QImage>(imageOnly.first()));
}

void TestPasteStack::entriesAreEqualOnlyWithTheirId()
{
    const Item a = Item::make(u"same"_s);
    const Item b = Item::make(u"same"_s);
    QVERIFY(a != b);
    Item copy = a;
    QCOMPARE(copy, a);
    QCOMPARE(qHash(copy), qHash(a));
    // The copy keeps its id, so the difference now lies in the image alone: equality takes in the
    // content as well as the id.
    copy.image = QImage(1, 1, QImage::Format_RGB32);
    QVERIFY(copy != a);
}

// A QCoreApplication is enough, since QImage needs no display. The moc file is included below
// because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestPasteStack)
#include "TestPasteStack.moc"

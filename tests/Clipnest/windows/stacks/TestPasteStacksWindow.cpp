// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/windows/NothingView.h"
#include "Clipnest/windows/PasteStackCell.h"
#include "Clipnest/windows/PasteStackView.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Clipnest/windows/PasteStacksView.h"
#include "Toolcrate/interface/DropOutline.h"
#include "support/Catalogue.h"
#include "support/RecordingPasting.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Item = PasteStack::Item;

namespace
{

/// A manager whose window is the real one, on the offscreen platform.
struct Fixture
{
    // Pasting and settings stand before the manager, which uses both. Members are built in this
    // order and destroyed in reverse, so the manager never outlives what it refers to.
    RecordingPasting pasting;
    Preference settings;
    // The lambda holds this, so settings changed later are seen by the manager, and a fixture must
    // stay where it was built.
    PasteStackManager manager{pasting, [this] { return settings; }, PasteStackWindow::factory()};

    Fixture() { open(); }

    // Also used to open the window again after a close, which is why it is apart from the
    // constructor.
    void open()
    {
        manager.showWindow();
        manager.setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
    }
    // Asks the manager each time and stores no pointer, because a reopened window is a new one.
    PasteStackWindow* window() const { return static_cast<PasteStackWindow*>(manager.window()); }
    PasteStacksView* content() const { return window()->content(); }
    PasteStackView* list() const { return content()->list(); }
    PasteStack& stack() const { return *manager.selectedStack(); }

    // Adds the values one by one, as separate copies. With the default settings each goes on top,
    // so copying C, B, A leaves the stack reading A, B, C.
    void copy(const QStringList& values)
    {
        for (const QString& value : values)
            manager.addItems({Item::make(value)});
    }
    // Reads from top to bottom. An entry holding only an image contributes an empty string.
    QStringList texts() const
    {
        QStringList result;
        for (const Item& item : stack().items())
            result.append(item.text);
        return result;
    }
    /// Sends a whole drag over the content and drops it.
    void drop(QMimeData& mime)
    {
        // Both events carry a pointer to the caller's mime data and are delivered synchronously,
        // so locals are enough. The enter comes first, as in a real drag.
        const QPoint at = content()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(content(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(content(), &dropped);
    }
};

QImage sampleImage()
{
    // The sides differ, so a comparison with 40 by 20 would also notice swapped width and height.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

} // namespace

// Checks the window's contents and their ties to the manager with events sent straight to the
// widgets. Each case after initTestCase() builds its own Fixture, so stacks, selection and
// recorded pastes start fresh and the cases can run in any order.
class TestPasteStacksWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyOpeningStartsOnStackOne();
    void everyTextComesFromTheCatalogue();
    void chipSelectsItsStack();
    void everyStackNumberShowsWhole();
    void dropsAddTheImageFirstThenText();
    void dropOfAFileAddsNothing();
    void hoveringDragShowsTheOutline();
    void flipAndRemoveAll();
    void listAndStackSelectionsFollowEachOther();
    void contextMenuCopiesAndDeletes();
    void deleteKeyRemovesTheSelected();
    void rowsStayWithinTheirHeights();
    void pasteButtonPastesTheNextEntry();
};

void TestPasteStacksWindow::initTestCase()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false);
    // Installed before any window is built, since the cases compare against the English texts.
    QVERIFY(Catalogue::installEnglish());
}

void TestPasteStacksWindow::everyTextComesFromTheCatalogue()
{
    Fixture f;
    QVERIFY(f.list()->nothingView()->isVisible());
    QCOMPARE(f.list()->nothingView()->title(), u"Nothing for now"_s);
    // Checked with the stack empty and again with an entry, because the empty notice is shown only
    // in the first state.
    QCOMPARE(Catalogue::rawKeys(f.window()), QStringList());
    f.copy({u"lower-case clip"_s});
    QCOMPARE(Catalogue::rawKeys(f.window()), QStringList());
    // A screen reader finds a name on every control, the stack's entries among them.
    QCOMPARE(Catalogue::unnamedControls(f.window()).join(u"; "_s), QString());
}

void TestPasteStacksWindow::everyStackNumberShowsWhole()
{
    Fixture f;
    QCOMPARE(f.window()->size(), PasteStackWindow::defaultSize);
    QVERIFY(QTest::qWaitForWindowExposed(f.window()));
    const QList<PasteStackChip*>& chips = f.content()->chips();
    for (PasteStackChip* chip : chips) {
        // Inside the strip's visible part, and clear of the buttons below it.
        const auto* viewport = chip->parentWidget()->parentWidget();
        // The chip's grandparent is the scroll area's viewport, and mapTo() needs such an
        // ancestor. The rectangle is then in viewport coordinates, where anything outside the
        // viewport's own rectangle is cut off.
        const QRect shown(chip->mapTo(viewport, QPoint()), chip->size());
        QVERIFY2(viewport->rect().contains(shown), qPrintable(u"stack %1 is cut"_s.arg(chips.indexOf(chip) + 1)));
        // The visible region has the chip's full size only if nothing clips or covers it.
        QVERIFY(chip->visibleRegion().boundingRect().size() == chip->size());
    }
}

void TestPasteStacksWindow::everyOpeningStartsOnStackOne()
{
    Fixture f;
    QCOMPARE(f.manager.selectedStack()->id(), 1);
    const QList<PasteStackChip*>& chips = f.content()->chips();
    QCOMPARE(chips.size(), 10);
    QCOMPARE(chips.first()->color(), f.content()->palette().color(QPalette::Highlight));
    // Starts at 1 because the first chip is the current one. The others must differ both in state
    // and in colour.
    for (qsizetype i = 1; i < chips.size(); ++i)
        QVERIFY(!chips.at(i)->isCurrent() && chips.at(i)->color() != chips.first()->color());
    // The window stays above the program being worked in and does not take the keyboard from it
    // when shown.
    QVERIFY(f.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QCOMPARE(f.window()->size(), PasteStackWindow::defaultSize);

    // Chooses the sixth stack, so that the reopening has a selection to reset.
    QTest::mouseClick(f.content()->chips().at(5), Qt::LeftButton);
    f.window()->close();
    // Closing leaves the manager without a window, so the fixture's window(), content() and list()
    // must not be used until open() has run again.
    QVERIFY(!f.manager.window());
    QVERIFY(!f.manager.isActive());
    f.open();
    QCOMPARE(f.manager.selectedStack()->id(), 1);
    QVERIFY(f.content()->chips().first()->isCurrent());
}

void TestPasteStacksWindow::chipSelectsItsStack()
{
    Fixture f;
    f.copy({u"on one"_s});
    QTest::mouseClick(f.content()->chips().at(3), Qt::LeftButton);
    // Stack ids count from one, so the chip at index 3 belongs to stack 4.
    QCOMPARE(f.manager.selectedStack()->id(), 4);
    QCOMPARE(f.list()->stack(), f.manager.stacks().at(3));
    // The copied entry stays on stack one, so the list now shows an empty stack.
    QCOMPARE(f.list()->model()->rowCount(), 0);
    QVERIFY(f.list()->nothingView()->isVisible());
    for (PasteStackChip* chip : f.content()->chips())
        QCOMPARE(chip->isCurrent(), chip->stack().id() == 4);

    // In a strip narrower than its chips, an ordinary wheel brings the last ones into view.
    auto* strip = f.content()->findChild<QScrollArea*>();
    QVERIFY(strip);
    strip->setFixedWidth(120);
    // The narrower width takes effect only once the layout has run, so the scroll range is awaited
    // before the wheel is sent.
    QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 0);
    const QPoint at = strip->rect().center();
    // The step is on the vertical axis, as a plain mouse wheel sends it, yet it has to move the
    // horizontal bar.
    QWheelEvent wheel(at, strip->mapToGlobal(at), {}, {0, -QWheelEvent::DefaultDeltasPerStep}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip->viewport(), &wheel);
    QVERIFY(strip->horizontalScrollBar()->value() > 0);
}

void TestPasteStacksWindow::dropsAddTheImageFirstThenText()
{
    Fixture f;
    QMimeData both;
    both.setText(u"caption"_s);
    both.setImageData(sampleImage());
    f.drop(both);
    // One drop gives one entry even when it offers two formats: the image is taken and the caption
    // left out.
    QCOMPARE(f.stack().items().size(), 1);
    const Item dropped = f.stack().items().first();
    QVERIFY(dropped.text.isEmpty());
    QVERIFY(dropped.image);
    QCOMPARE(dropped.image->size(), QSize(40, 20));
    // A dropped entry also becomes the selected one, and so the next to be pasted.
    QCOMPARE(f.stack().selectedItem(), std::optional(dropped));

    QMimeData text;
    text.setText(u"just words"_s);
    f.drop(text);
    // The second drop lands above the first, whose image entry shows here as the empty string.
    QCOMPARE(f.texts(), (QStringList{u"just words"_s, QString()}));
    // A drop ends the hover state by itself, as no leave event follows it.
    QVERIFY(!f.content()->isDrop());
}

void TestPasteStacksWindow::dropOfAFileAddsNothing()
{
    Fixture f;
    TestDataFolder folder;
    const QString path = folder.root() + u"/notes.txt"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The path is offered as text too. Text alone would be accepted, so this shows that the file's
    // URL rules the drop out.
    mime.setText(path);
    f.drop(mime);
    QVERIFY(f.stack().items().isEmpty());
}

void TestPasteStacksWindow::hoveringDragShowsTheOutline()
{
    Fixture f;
    QMimeData mime;
    mime.setText(u"hover"_s);
    // Only the enter is sent, so the content stays in its hover state for the checks.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.content(), &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(f.content()->isDrop());
    QCOMPARE(f.content()->dropOutline()->color(), f.content()->palette().color(QPalette::Highlight));
    QCOMPARE(f.content()->dropOutline()->lineWidth(), 1.0);
    QCOMPARE(f.content()->dropOutline()->geometry(), f.content()->rect());
    QDragLeaveEvent leave;
    QApplication::sendEvent(f.content(), &leave);
    QVERIFY(!f.content()->isDrop());
    // The outline disappears by turning transparent. Its width stays at 1, so only the colour
    // changes between the two states.
    QCOMPARE(f.content()->dropOutline()->color().alpha(), 0);
    QCOMPARE(f.content()->dropOutline()->lineWidth(), 1.0);
}

void TestPasteStacksWindow::flipAndRemoveAll()
{
    Fixture f;
    f.copy({u"C"_s, u"B"_s, u"A"_s});
    QCOMPARE(f.texts(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    QTest::mouseClick(f.content()->flipButton(), Qt::LeftButton);
    // Flipping reverses the order in place: A, B, C becomes C, B, A.
    QCOMPARE(f.texts(), (QStringList{u"C"_s, u"B"_s, u"A"_s}));
    QVERIFY(!f.list()->nothingView()->isVisible());
    QTest::mouseClick(f.content()->removeAllButton(), Qt::LeftButton);
    QVERIFY(f.stack().items().isEmpty());
    // The selection is emptied along with the entries, so no id of a removed entry is left behind.
    QVERIFY(f.stack().selection().isEmpty());
    QVERIFY(f.list()->nothingView()->isVisible());
    QCOMPARE(f.list()->nothingView()->title(), u"Nothing for now"_s);
}

void TestPasteStacksWindow::listAndStackSelectionsFollowEachOther()
{
    Fixture f;
    f.copy({u"c"_s, u"b"_s, u"a"_s});
    // The manager's selection reaches the list one turn later.
    QTRY_COMPARE(f.list()->selection(), f.stack().selection());

    const QModelIndex third = f.list()->model()->index(2, 0);
    QTest::mouseClick(f.list()->viewport(), Qt::LeftButton, Qt::NoModifier, f.list()->visualRect(third).center());
    // The click changes the list's selection at once, while the stack's may follow a turn later
    // and is therefore awaited.
    QCOMPARE(f.list()->selection(), QSet<QUuid>{f.stack().items().at(2).id});
    QTRY_COMPARE(f.stack().selection(), QSet<QUuid>{f.stack().items().at(2).id});

    // Reordering keeps the selection on the same entry.
    f.stack().move({2}, 0);
    // Moving index 2 to the front turns a, b, c into c, a, b. The selection is kept by id, so it
    // still names c, now at index 0.
    QCOMPARE(f.list()->selection(), QSet<QUuid>{f.stack().items().at(0).id});
}

void TestPasteStacksWindow::contextMenuCopiesAndDeletes()
{
    Fixture f;
    f.copy({u"c"_s, u"b"_s, u"a"_s});
    // A copy of the entries, so their ids stay at hand after the deletion below shifts the stack.
    const QList<Item> items = f.stack().items();
    // The first and third are selected, which leaves the middle row as the unselected one for the
    // menu check.
    f.stack().setSelection({items.at(0).id, items.at(2).id});
    QTRY_COMPARE(f.list()->selection().size(), 2);

    // On a selected row the menu acts on the whole selection; on another row, on that row alone.
    const QSet<QUuid> targets = f.list()->menuTargets(f.list()->model()->index(0, 0));
    QCOMPARE(targets, (QSet<QUuid>{items.at(0).id, items.at(2).id}));
    QCOMPARE(f.list()->menuTargets(f.list()->model()->index(1, 0)), QSet<QUuid>{items.at(1).id});

    f.list()->copySelection(targets);
    // Several entries are joined with a line break in stack order, although the targets are an
    // unordered set.
    QCOMPARE(f.pasting.clipboard, u"a\nc"_s);

    f.list()->deleteSelection(targets);
    QCOMPARE(f.texts(), QStringList{u"b"_s});
    QVERIFY(f.stack().selection().isEmpty());
    // A paste now finds no entry: it pastes the clipboard unwritten, and the first entry becomes the next.
    const int writes = f.pasting.writes;
    f.manager.pasteNext();
    // Lets work posted by the paste run, such as the choice of the next entry checked below.
    QCoreApplication::processEvents();
    QCOMPARE(f.pasting.pasted, QStringList{u"a\nc"_s});
    QCOMPARE(f.pasting.writes, writes);
    QCOMPARE(f.stack().selection(), QSet<QUuid>{f.stack().items().at(0).id});
}

void TestPasteStacksWindow::deleteKeyRemovesTheSelected()
{
    Fixture f;
    f.copy({u"b"_s, u"a"_s});
    // Delete with Control must leave both entries alone; only the plain key removes.
    QTest::keyClick(f.window(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.texts().size(), 2);
    QTest::keyClick(f.window(), Qt::Key_Delete);
    // The newest entry, a, was the selected one, so b is what remains. The selection is then empty
    // and does not move on to b.
    QCOMPARE(f.texts(), QStringList{u"b"_s});
    QVERIFY(f.stack().selection().isEmpty());
}

void TestPasteStacksWindow::rowsStayWithinTheirHeights()
{
    Fixture f;
    // Added before the long text, which lands on top of it: the picture ends up in row 1 and the
    // text in row 0.
    f.manager.addItems({Item::make(u"picture caption"_s, sampleImage())});
    // Each run of five letters becomes "word ", so the 3000 characters turn into 600 short words
    // that can wrap over many lines.
    f.copy({QString(3000, u'w').replace(u"wwwww"_s, u"word "_s)});
    PasteStackCell cell;
    QStyleOptionViewItem option;
    option.initFrom(f.list());
    // Gives the row a fixed width for wrapping. The height of 10 is far below either expected
    // result, so neither can come from it.
    option.rect = QRect(0, 0, 330, 10);
    const QSize text = cell.sizeHint(option, f.list()->model()->index(0, 0));
    const QSize image = cell.sizeHint(option, f.list()->model()->index(1, 0));
    // Text of any length stops at the maximum height, with the gap between rows added on top.
    QCOMPARE(text.height(), PasteStackCell::maximumHeight + PasteStackCell::spacing);
    // A picture row has a fixed image height with padding above and below, plus the same gap.
    QCOMPARE(image.height(), PasteStackCell::imageHeight + 2 * PasteStackCell::padding + PasteStackCell::spacing);
}

void TestPasteStacksWindow::pasteButtonPastesTheNextEntry()
{
    Fixture f;
    f.copy({u"b"_s, u"a"_s});
    QTest::mouseClick(f.content()->pasteButton(), Qt::LeftButton);
    // The newest entry goes first: b and then a were copied, so a is on top and is pasted.
    QTRY_COMPARE(f.pasting.pasted, QStringList{u"a"_s});
    // The pasted entry stays at index 0 and the selection moves down to b at index 1, ready for
    // the next paste.
    QTRY_COMPARE(f.list()->selection(), QSet<QUuid>{f.stack().items().at(1).id});
}

QTEST_MAIN(TestPasteStacksWindow)
#include "TestPasteStacksWindow.moc"

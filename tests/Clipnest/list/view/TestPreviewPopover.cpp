// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/PreviewPopover.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/preview/ItemPlainView.h"
#include "Clipnest/preview/ItemVisualView.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace Clipnest;
using Kind = KeyEvent::Kind;

// Opens clip previews from a list over a real store and checks which view shows, at what size, and
// who holds the keyboard. Each test builds its own ListWindow, so no state passes from one test to
// the next. Most keys go straight into the holder's key map, and the outcome is read back from the
// view's controller and its popover. The clips must be loaded and one selected before a key can
// open a preview.
class TestPreviewPopover : public QObject
{
    Q_OBJECT

private slots:
    void keysOpenEachModeAtItsSizeAndTheListKeepsTheKeys();
    void openPreviewFollowsTheSelection();
    void clipOutOfViewGetsNoPreview();
};

namespace
{

struct ListWindow
{
    // Returns once the reload has published or five seconds have passed, so a test can use the
    // items at once. The spy has to exist before reload(), as it only sees signals sent after it
    // was made.
    ListWindow()
    {
        // The index also sets the order: "clip 0" comes first in the list and "clip 29" last.
        for (int index = 0; index < 30; ++index)
            StoredClips::insert(database, StoredClips::text(u"clip %1"_s.arg(index), index));
        QObject::connect(&holder.actions(), &ClipActions::hideSideWindowRequested, &holder, [this](bool) { ++hides; });
        view.resize(280, 500);
        view.show();
        view.activateWindow();
        QSignalSpy published(&holder, &ClipListState::itemsChanged);
        holder.reload();
        published.wait(5000);
    }

    CollectionViewController& controller() { return view.controller(); }
    PreviewPopover* popover() { return controller().popover(); }
    /// The text the popover shows, whatever view shows it.
    QString shownText()
    {
        // A closed preview has no content, so its text reads as empty.
        if (!popover() || !popover()->content())
            return {};
        // findChild() searches only below the content widget, so a content widget that is itself a
        // QTextEdit needs the cast that follows.
        if (auto* text = popover()->content()->findChild<QTextEdit*>())
            return text->toPlainText();
        if (auto* text = qobject_cast<QTextEdit*>(popover()->content()))
            return text->toPlainText();
        return {};
    }

    // The order of these members matters: the holder uses the database and the view uses the
    // holder. They are destroyed in reverse, so the view goes first and the store last.
    StoreFixture store;
    Database& database = store.database;
    ClipListState holder{ClipListState::Place::side, database, ClipListServices::none(), [] { return Preference(); }};
    CollectionView view{ListDisplay::vertical, holder};
    // Counts the requests to hide the side window, which tells an Escape that closes the preview
    // from one that reaches the window.
    int hides = 0;
};

} // namespace

void TestPreviewPopover::keysOpenEachModeAtItsSizeAndTheListKeepsTheKeys()
{
    ListWindow list;
    QCOMPARE(list.holder.items().size(), std::size_t(30));
    // The focus checks below mean something only while the list's window is the active one.
    QVERIFY(QTest::qWaitForWindowActive(&list.view));
    list.controller().selectItem(0);

    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::space));
    QVERIFY(list.controller().isPopoverShown());
    QVERIFY(qobject_cast<ItemVisualView*>(list.popover()->content()));
    QCOMPARE(list.popover()->size(), QSize(500, 600));
    QCOMPARE(list.shownText(), u"clip 0"_s);
    // The list keeps the keyboard: the preview never takes it.
    QVERIFY(list.view.hasFocus() || QApplication::focusWidget() != list.popover());
    QVERIFY(!list.popover()->isActiveWindow());
    // Space again closes it.
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::space));
    QVERIFY(!list.controller().isPopoverShown());
    QVERIFY(!list.popover()->content());

    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::shiftSpace));
    QVERIFY(qobject_cast<ItemPlainView*>(list.popover()->content()));
    QCOMPARE(list.popover()->size(), QSize(500, 600));
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::space));

    // Ctrl+I shows the details; holding Ctrl shows no number badges over it.
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::cmdI));
    QVERIFY(list.controller().isPopoverShown());
    QCOMPARE(list.popover()->size(), QSize(400, 540));
    QVERIFY(list.popover()->content()->findChild<QLabel*>() || qobject_cast<QLabel*>(list.popover()->content()));

    // Escape closes only the preview, and the list has the keys again.
    QSignalSpy closed(list.popover(), &PreviewPopover::closed);
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::esc));
    QVERIFY(!list.controller().isPopoverShown());
    // The spy was made after the earlier previews had closed, so this one signal belongs to the
    // Escape above.
    QCOMPARE(closed.count(), 1);
    QCOMPARE(list.hides, 0);
    // Retried, because focus may come back only once events have been processed.
    QTRY_VERIFY(list.view.hasFocus());
    // With no preview left to close, the same key now asks to hide the side window.
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::esc));
    QCOMPARE(list.hides, 1);
}

void TestPreviewPopover::openPreviewFollowsTheSelection()
{
    ListWindow list;
    list.controller().selectItem(0);
    list.holder.keyMap().handleKeyEvent(KeyEvent::of(Kind::shiftSpace));
    QVERIFY(qobject_cast<ItemPlainView*>(list.popover()->content()));
    // Kept to prove that moving the selection reuses this window instead of making another.
    const PreviewPopover* window = list.popover();

    // The next clip shows in the same window, as it looks, beside its own cell.
    QTest::keyClick(&list.view, Qt::Key_Down);
    QCOMPARE(list.controller().selectedItem()->string, u"clip 1"_s);
    QVERIFY(list.controller().isPopoverShown());
    // The preview was opened as plain text, but following the selection switches it to the visual
    // view.
    QVERIFY(qobject_cast<ItemVisualView*>(list.popover()->content()));
    QCOMPARE(list.shownText(), u"clip 1"_s);
    QCOMPARE(list.popover(), window);

    // Hiding the side window closes it.
    list.holder.closeWindow();
    QVERIFY(!list.controller().isPopoverShown());
}

void TestPreviewPopover::clipOutOfViewGetsNoPreview()
{
    ListWindow list;
    // Thirty clips do not fit in a view 500 pixels high, so the last one has no visible cell to
    // stand beside.
    const ClipboardItem last = list.holder.items().back();
    list.controller().showPopover(last, ListController::PopoverMode::visual);
    QVERIFY(!list.controller().isPopoverShown());
    ClipboardItem gone = last;
    // A fresh id matches no row of the list, which covers a clip that has left the list
    // altogether.
    gone.id = QUuid::createUuid();
    list.controller().showPopover(gone, ListController::PopoverMode::visual);
    QVERIFY(!list.controller().isPopoverShown());
}

QTEST_MAIN(TestPreviewPopover)
#include "TestPreviewPopover.moc"

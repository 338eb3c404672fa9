// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/paste/ClipJobs.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;

/// The mouse and the Ctrl key on a list over a real store in a temporary folder, with real mouse and key
/// events on the offscreen platform.
class TestListMouse : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clicksSelectRunsFromTheLastPlainClick();
    void doubleClickRunsTheSettingShiftForPlainTextRecordedJobs();
    void holdingCtrlNumbersTheFirstNineClips();

private:
    /// Stores `count` clips "row 0" (the newest) to "row count-1" and shows them in a `display` list.
    void show(ListDisplay display, int count, QSize size);
    void click(int row, Qt::KeyboardModifiers modifiers = {});
    QList<int> selectedRows() const;
    QImage drawnCell(int row);

    std::unique_ptr<StoreFixture> m_data;
    Preference m_settings;
    ClipListServices m_services;
    std::unique_ptr<ClipListState> m_holder;
    std::unique_ptr<CollectionView> m_view;
};

void TestListMouse::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_settings = Preference();
    m_holder = std::make_unique<ClipListState>(ClipListState::Place::main, m_data->database, m_services,
                                               [this] { return m_settings; });
}

void TestListMouse::cleanup()
{
    m_view.reset();
    m_holder.reset();
    m_data.reset();
}

void TestListMouse::show(ListDisplay display, int count, QSize size)
{
    for (int i = 0; i < count; ++i)
        StoredClips::insert(m_data->database, StoredClips::text(u"row %1"_s.arg(i), 100 + i));
    m_view = std::make_unique<CollectionView>(display, *m_holder);
    m_view->resize(size);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QSignalSpy published(m_holder.get(), &ClipListState::itemsChanged);
    m_holder->reload();
    QVERIFY(published.wait(5000));
    QCOMPARE(m_view->model()->rowCount(), count);
}

void TestListMouse::click(int row, Qt::KeyboardModifiers modifiers)
{
    const QRect cell = m_view->visualRect(m_view->model()->index(row, 0));
    QVERIFY2(m_view->viewport()->rect().contains(cell.center()), "the cell is scrolled out of view");
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers, cell.center());
}

QList<int> TestListMouse::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::ranges::sort(rows);
    return rows;
}

QImage TestListMouse::drawnCell(int row)
{
    QImage image(m_view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_view->viewport()->render(&image);
    return image.copy(m_view->visualRect(m_view->model()->index(row, 0)));
}

void TestListMouse::clicksSelectRunsFromTheLastPlainClick()
{
    // A grid, where the view's own Shift-click would select a rectangle of cells rather than a run of clips.
    show(ListDisplay::grid, 9, {900, 900});
    QVERIFY(m_view->visualRect(m_view->model()->index(1, 0)).top() <
            m_view->visualRect(m_view->model()->index(5, 0)).top());

    click(3);
    QCOMPARE(selectedRows(), (QList<int>{3}));
    click(6, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), (QList<int>{3, 4, 5, 6}));
    // Upwards from the same clip, the earlier run let go.
    click(1, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), (QList<int>{1, 2, 3}));
    QCOMPARE(m_view->controller().selectedItem()->string, u"row 1"_s);
    // Ctrl adds and takes single clips, and leaves the anchor where it was.
    click(7, Qt::ControlModifier);
    QCOMPARE(selectedRows(), (QList<int>{1, 2, 3, 7}));
    click(2, Qt::ControlModifier);
    QCOMPARE(selectedRows(), (QList<int>{1, 3, 7}));
    click(5, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), (QList<int>{3, 4, 5}));
    // A plain click starts again.
    click(8);
    QCOMPARE(selectedRows(), (QList<int>{8}));
    click(6, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), (QList<int>{6, 7, 8}));
    // A plain arrow key moves the anchor with the selection.
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    QTest::keyClick(m_view.get(), Qt::Key_Left);
    const int current = m_view->currentIndex().row();
    click(current + 2, Qt::ShiftModifier);
    QCOMPARE(selectedRows(), (QList<int>{current, current + 1, current + 2}));
}

void TestListMouse::doubleClickRunsTheSettingShiftForPlainTextRecordedJobs()
{
    QStringList copies;
    ClipJobs::Road road;
    road.copy = [&copies](const QList<ClipboardItem>& items, bool raw, ClipJobs::Done done) {
        QStringList texts;
        for (const ClipboardItem& item : items)
            texts.append(item.string);
        copies.append((raw ? u"plain "_s : u"copy "_s) + texts.join(u'|'));
        QTimer::singleShot(0, std::move(done));
    };
    road.copyText = [](const QString&, ClipJobs::Done done) { QTimer::singleShot(0, std::move(done)); };
    road.paste = [](ClipJobs::Done done) { QTimer::singleShot(0, std::move(done)); };
    road.wait = [](std::chrono::milliseconds, ClipJobs::Done done) { QTimer::singleShot(0, std::move(done)); };
    ClipJobs jobs(std::move(road));
    m_services.jobs = &jobs;
    const auto uninstall = qScopeGuard([this] { m_services.jobs = nullptr; });
    show(ListDisplay::vertical, 5, {300, 700});

    const auto doubleClick = [this](int row, Qt::KeyboardModifiers modifiers) {
        const QPoint at = m_view->visualRect(m_view->model()->index(row, 0)).center();
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, modifiers, at);
    };
    doubleClick(2, {});
    QTRY_COMPARE(copies, QStringList{u"copy row 2"_s});
    // The first click of a Shift-double-click extends the selection, and the plain text of that run is copied.
    doubleClick(4, Qt::ShiftModifier);
    QTRY_COMPARE(copies, (QStringList{u"copy row 2"_s, u"plain row 2|row 3|row 4"_s}));
    // With the setting off a double click only selects.
    m_settings.setDoubleTap(false);
    doubleClick(0, {});
    QCOMPARE(selectedRows(), (QList<int>{0}));
    QTest::qWait(50);
    QCOMPARE(copies.size(), 2);
}

void TestListMouse::holdingCtrlNumbersTheFirstNineClips()
{
    show(ListDisplay::vertical, 14, {300, 500});
    m_view->setFocus();
    // Scrolled so that the first clips are out of view: the shown cells among the first nine keep their own
    // numbers, those beyond carry none.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    const QRect viewport = m_view->viewport()->rect();
    QVERIFY(!viewport.intersects(m_view->visualRect(m_view->model()->index(0, 0))));
    int numbered = -1;
    for (int row = 8; row >= 0 && numbered < 0; --row) {
        if (viewport.contains(m_view->visualRect(m_view->model()->index(row, 0))))
            numbered = row;
    }
    QVERIFY2(numbered > 0, "no cell of the first nine is shown whole");
    const QImage plainNumbered = drawnCell(numbered);
    const QImage plainTenth = drawnCell(9);

    QTest::keyPress(m_view.get(), Qt::Key_Control);
    QVERIFY(m_view->delegate().showsNumbers());
    QVERIFY(drawnCell(numbered) != plainNumbered);
    QCOMPARE(drawnCell(9), plainTenth);
    QTest::keyRelease(m_view.get(), Qt::Key_Control);
    QVERIFY(!m_view->delegate().showsNumbers());
    QCOMPARE(drawnCell(numbered), plainNumbered);
}

QTEST_MAIN(TestListMouse)
#include "TestListMouse.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the X server, with its window manager's frame, driven with real keys.
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/MainFooter.h"
#include "Clipnest/windows/MainWindowController.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"
#include "support/XUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Starts the main window under a real window manager and sends it keys and clicks through the X
// server, so focus, framing and shortcuts are the desktop's own. Each test gets a new store of
// five clips and a new controller, shows the window and waits until it is active before any input
// goes out. The window manager and the loading of clips answer in their own time, so most results
// are polled with QTRY macros instead of being read once.
class TestMainWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensWithItsFrameInTheFreeRoomAndClosesWithCtrlW();
    void tabLeavesTheGridForTheSearchField();

private:
    // Members are destroyed in reverse order of declaration, so the controller goes before the
    // store, the app loader and the data it was built with.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppLoader> m_apps;
    std::unique_ptr<MainWindowController> m_manager;
};

void TestMainWindowOnX11::initTestCase()
{
    // Input comes from xdotool, which speaks X11, so another platform plugin could not be driven.
    // A failure here makes Qt Test skip the test functions.
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(Catalogue::installEnglish());
}

void TestMainWindowOnX11::init()
{
    m_data = std::make_unique<StoreFixture>();
    for (int i = 0; i < 5; ++i)
        StoredClips::insert(m_data->database, StoredClips::text(u"Meeting note %1"_s.arg(i), 100 - i));
    m_store = std::make_unique<Store>();
    m_apps = std::make_unique<AppLoader>(m_data->database);
    // The settings file lies in the fixture's own folder, which keeps one run's saved state out of
    // the next and out of the user's configuration.
    m_manager = std::make_unique<MainWindowController>(
        MainCollaborators{.store = *m_store,
                          .database = m_data->database,
                          .apps = *m_apps,
                          .folders = *m_data->folders,
                          .listServices = ClipListServices::none(),
                          .settingsPath = m_data->folder.root() + u"/defaults.ini"_s});
}

void TestMainWindowOnX11::cleanup()
{
    // Users go before what they use: the controller first, and the database fixture last.
    m_manager.reset();
    m_apps.reset();
    m_store.reset();
    m_data.reset();
}

void TestMainWindowOnX11::opensWithItsFrameInTheFreeRoomAndClosesWithCtrlW()
{
    m_manager->show(Category::all());
    MainWindow& window = m_manager->window();
    // Keys sent by xdotool go to whichever window has the X focus, so nothing may be sent before
    // this one is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The window manager has put its frame around the window by now.
    QTRY_VERIFY(window.frameGeometry() != window.geometry());
    const QRect room = window.screen()->availableGeometry();
    QVERIFY2(room.contains(window.frameGeometry()), qPrintable(u"frame %1,%2 %3x%4"_s.arg(window.frameGeometry().x())
                                                                   .arg(window.frameGeometry().y())
                                                                   .arg(window.frameGeometry().width())
                                                                   .arg(window.frameGeometry().height())));
    // Against the screen's right edge, the popup that opens above the filter button still stays on screen.
    const int right = window.screen()->availableGeometry().right() - window.frameGeometry().width() + 1;
    // QRect::right() is left + width - 1, hence the + 1 above: with an area ending at x 1919 and a
    // frame 800 px wide, the frame moves to 1120 and covers 1120 to 1919. QWidget::move() places
    // the frame, not the client area, so the frame's width is the one to subtract.
    window.move(right, window.y());
    // The window manager carries out the move later, so the new position has to be polled.
    QTRY_COMPARE(window.frameGeometry().right(), window.screen()->availableGeometry().right());
    QToolButton& filter = window.footer().filterButton();
    // A real click knows only screen positions, so the button's centre is translated after the
    // window has settled in its new place.
    XUser::clickAt(filter.mapToGlobal(filter.rect().center()));
    // The view may still be null just after the click; the pointer is tested before it is used.
    QTRY_VERIFY(window.footer().filterView() && window.footer().filterView()->isVisible());
    QVERIFY(window.screen()->geometry().contains(window.footer().filterView()->frameGeometry()));
    XUser::xdotool({u"key"_s, u"Escape"_s});
    // Either outcome counts as closed: the popup deleted or merely hidden.
    QTRY_VERIFY(!window.footer().filterView() || !window.footer().filterView()->isVisible());

    // The popup is gone by now, so the shortcut reaches the window itself.
    XUser::xdotool({u"key"_s, u"ctrl+w"_s});
    QTRY_VERIFY(!window.isVisible());
}

void TestMainWindowOnX11::tabLeavesTheGridForTheSearchField()
{
    m_manager->show(Category::all());
    MainWindow& window = m_manager->window();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Waits for the five clips from init(), so that Tab starts from a filled grid.
    QTRY_COMPARE(window.listState().items().size(), 5u);
    // The name has to include the namespace, because inherits() compares the full class name from
    // the meta-object.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("Clipnest::CollectionView"));
    XUser::xdotool({u"key"_s, u"Tab"_s});
    QLineEdit& search = window.footer().searchField();
    QTRY_COMPARE(QApplication::focusWidget(), &search);
    // Typed without clicking the field: the text arrives there only if Tab moved the keyboard
    // focus too.
    XUser::xdotool({u"type"_s, u"note"_s});
    QTRY_COMPARE(search.text(), u"note"_s);
    window.close();
}

QTEST_MAIN(TestMainWindowOnX11)
#include "TestMainWindowOnX11.moc"

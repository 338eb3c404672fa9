// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window walked with the keyboard alone: Tab from the pane list through every pane, with real keys.
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/settings/Route.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/SettingsView.h"
#include "support/Catalogue.h"
#include "support/PaneServices.h"
#include "support/XUser.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::Route;
using Clipnest::SettingsManager;

class TestSettingsKeyboardOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tabWalksEachPaneWithoutATrap_data();
    void tabWalksEachPaneWithoutATrap();
    void cleanupTestCase();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<InstalledPaneServices> m_services;
    std::unique_ptr<Clipnest::AppGroupStore> m_suite;
    std::unique_ptr<SettingsManager> m_manager;
};

void TestSettingsKeyboardOnX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(Catalogue::installEnglish());
    m_services = std::make_unique<InstalledPaneServices>(m_folder.filePath(u"panes.conf"_s));
    m_suite = std::make_unique<Clipnest::AppGroupStore>(Toolcrate::UserDefaults(m_folder.filePath(u"group.conf"_s)));
    Clipnest::AppGroupStore::install(m_suite.get());
    m_manager = std::make_unique<SettingsManager>(std::function<void()>{}, m_folder.filePath(u"defaults.ini"_s),
                                                  m_services->panes(m_suite.get()));
}

void TestSettingsKeyboardOnX11::tabWalksEachPaneWithoutATrap_data()
{
    QTest::addColumn<Route>("route");
    for (const Route route : Clipnest::allRoutes)
        QTest::newRow(qPrintable(Clipnest::routeTitle(route))) << route;
}

void TestSettingsKeyboardOnX11::tabWalksEachPaneWithoutATrap()
{
    QFETCH(Route, route);
    m_manager->open(route);
    QWidget* window = m_manager->window();
    // Short enough that the longer panes scroll.
    window->resize(800, 520);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Scrolled down with the wheel first: the pane's first control lies above the part in view.
    for (QScrollArea* area : m_manager->window()->pane()->findChildren<QScrollArea*>())
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QListWidget* list = m_manager->window()->view()->sidebar();
    list->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), list);

    int presses = 0;
    for (; presses < 60; ++presses) {
        XUser::xdotool({u"key"_s, u"Tab"_s});
        QTest::qWait(20);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->window(), window);
        // On screen: not scrolled out of its pane, nor outside the window.
        QVERIFY2(!focused->visibleRegion().isEmpty(),
                 qPrintable(u"%1 %2"_s.arg(QLatin1String(focused->metaObject()->className()), focused->objectName())));
        if (focused == list)
            break;
    }
    // Round and back to the pane list: no control keeps the Tab.
    QVERIFY2(presses < 60, qPrintable(QLatin1String(QApplication::focusWidget()->metaObject()->className())));
    window->close();
}

void TestSettingsKeyboardOnX11::cleanupTestCase()
{
    m_manager.reset();
    Clipnest::AppGroupStore::install(nullptr);
}

QTEST_MAIN(TestSettingsKeyboardOnX11)
#include "TestSettingsKeyboardOnX11.moc"

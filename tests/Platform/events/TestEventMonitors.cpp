// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/EventMonitor.h"
#include "support/XUser.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using Platform::EventMonitors::Event;
using Platform::EventMonitors::EventType;

class TestEventMonitors : public QObject
{
    Q_OBJECT

private slots:
    void tellsOwnPressesFromOthers();
};

void TestEventMonitors::tellsOwnPressesFromOthers()
{
    QWindow window;
    window.setGeometry(200, 200, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint inside = window.frameGeometry().center();
    const QPoint outside(1200, 800);

    QList<Event> local;
    QList<Event> global;
    Clipnest::EventMonitor monitor;
    monitor.startLocal(EventType::leftMouseDown | EventType::rightMouseDown,
                       [&](const Event& event) { local.append(event); });
    monitor.startGlobal(EventType::leftMouseDown, [&](const Event& event) { global.append(event); });
    QVERIFY(monitor.hasLocalMonitor());
    QVERIFY(monitor.hasGlobalMonitor());

    // A press in our window is ours: the local monitor sees it and the window still gets it.
    XUser::clickAt(inside);
    QTRY_COMPARE(local.size(), 1);
    QCOMPARE(local.first().window, &window);
    QCOMPARE(local.first().globalPosition, inside);
    XUser::xdotool({u"click"_s, u"3"_s});
    QTRY_COMPARE(local.size(), 2);
    QCOMPARE(local.last().type, EventType::rightMouseDown);

    // A press on another client (the desktop) is global only.
    XUser::clickAt(outside);
    QTRY_COMPARE(global.size(), 1);
    QCOMPARE(global.first().type, EventType::leftMouseDown);
    QCOMPARE(global.first().globalPosition, outside);
    QVERIFY(!global.first().window);
    QCOMPARE(local.size(), 2);

    // Installed once: a second start keeps the first handler.
    int replaced = 0;
    monitor.startGlobal(EventType::leftMouseDown, [&](const Event&) { ++replaced; });
    XUser::clickAt(outside + QPoint(10, 10));
    QTRY_COMPARE(global.size(), 2);
    QCOMPARE(replaced, 0);

    // Stopped, it hears nothing more; started again, the new handler hears the presses.
    monitor.stopGlobal();
    QVERIFY(!monitor.hasGlobalMonitor());
    XUser::clickAt(outside + QPoint(20, 20));
    QTest::qWait(300);
    QCOMPARE(global.size(), 2);
    monitor.startGlobal(EventType::leftMouseDown, [&](const Event&) { ++replaced; });
    QVERIFY(monitor.hasGlobalMonitor());
    XUser::clickAt(outside + QPoint(30, 30));
    QTRY_COMPARE(replaced, 1);
    QCOMPARE(global.size(), 2);
}

QTEST_MAIN(TestEventMonitors)
#include "TestEventMonitors.moc"

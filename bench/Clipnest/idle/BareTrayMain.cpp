// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the idle program is measured against: a Qt Widgets program with no more than a tray icon, its menu,
// a name on the session bus and a 500 ms timer.
#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    QDBusConnection::sessionBus().registerService(
        QStringLiteral("org.clipnest.BenchFloor%1").arg(QCoreApplication::applicationPid()));

    QPixmap picture(22, 22);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(4, 4, 14, 14, Qt::darkGray);
    QMenu menu;
    for (const char* title : {"Pause", "Queue", "Settings", "Quit"})
        menu.addAction(QString::fromLatin1(title));
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setContextMenu(&menu);
    tray.show();

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(500);
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/tray/MenuItem.h"
#include "Clipnest/tray/TrayIcon.h"
#include "support/IconThemeFolder.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::MenuItem;
using Clipnest::Preference;
using Clipnest::TrayIcon;

/// A notification daemon of the test's own on the session bus: it records what it is asked to show.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        QString appName;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    QList<Shown> shown;

public slots:
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int)
    {
        shown.append({appName, icon, summary, body, hints});
        return uint(shown.size());
    }
};

class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void followsShowsInMenuBarWithOneMenu();
    void pausedIsHalfOpaqueAndOffersResume_data();
    void pausedIsHalfOpaqueAndOffersResume();
    void takesTheThemesOwnIcon();
    void shakesOnlyWhenAsked();
    void shakeHandsOverTheSameFramesEachTime();
    void leftClickTogglesTheSideWindow();
    void menuItemRunsItsClosure();
    void iconReadsOnLightAndDarkPanels_data();
    void iconReadsOnLightAndDarkPanels();
    void readsThePanelOfARealTray();
    void messagesGoToTheNotificationService();

private:
    TestDataFolder m_folder;
};

void TestTrayIcon::initTestCase()
{
    QVERIFY2(QSystemTrayIcon::isSystemTrayAvailable(), "the test session runs a tray host");
}

void TestTrayIcon::followsShowsInMenuBarWithOneMenu()
{
    Preference preference;
    TrayIcon manager([&] { return preference; });
    QVERIFY(!manager.systemTrayIcon());
    manager.update(preference);
    QPointer<QSystemTrayIcon> first = manager.systemTrayIcon();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->contextMenu(), manager.menu());

    preference.showsInTray = false;
    manager.update(preference);
    QVERIFY(!manager.systemTrayIcon());
    QVERIFY(!first);

    preference.showsInTray = true;
    manager.update(preference);
    QVERIFY(manager.systemTrayIcon());
    QCOMPARE(manager.systemTrayIcon()->contextMenu(), manager.menu());
}

void TestTrayIcon::pausedIsHalfOpaqueAndOffersResume_data()
{
    QTest::addColumn<bool>("tracking");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<QString>("title");
    QTest::newRow("capturing") << true << 1.0 << u"pause"_s;
    QTest::newRow("paused") << false << 0.5 << u"resume"_s;
}

void TestTrayIcon::pausedIsHalfOpaqueAndOffersResume()
{
    QFETCH(bool, tracking);
    QFETCH(qreal, opacity);
    QFETCH(QString, title);
    Preference preference;
    TrayIcon manager([&] { return preference; });
    manager.menu()->addAction(u"pause entry"_s);
    manager.menu()->addAction(u"another entry"_s);
    preference.enablesTracking = tracking;
    manager.update(preference);
    QCOMPARE(manager.opacity(), opacity);
    QCOMPARE(manager.menu()->actions().first()->text(), title);
    QCOMPARE(manager.menu()->actions().last()->text(), u"another entry"_s);
}

void TestTrayIcon::takesTheThemesOwnIcon()
{
    // The theme is read after the icon docked; a theme with the program's symbolic icon still gets it shown.
    IconThemeFolder themes(u"own"_s, 22, u"apps"_s);
    QVERIFY(themes.isValid());
    QImage red(22, 22, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(themes.add(u"com.quietmill42.Clipnest-symbolic"_s, red));
    themes.makeCurrent();

    Preference preference;
    TrayIcon manager([&] { return preference; });
    manager.update(preference);
    const auto centre = [&manager] {
        const QImage shown = manager.systemTrayIcon()->icon().pixmap(22).toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    QTRY_COMPARE(centre(), QColor(Qt::red));
}

void TestTrayIcon::shakesOnlyWhenAsked()
{
    Preference preference;
    TrayIcon manager([&] { return preference; });
    manager.shakeTrayIcon(); // no icon yet: nothing to move
    QVERIFY(!manager.isShaking());
    manager.update(preference);

    preference.animatesTrayIconWhenCopy = false;
    manager.shakeTrayIcon();
    QVERIFY(!manager.isShaking());

    preference.animatesTrayIconWhenCopy = true;
    manager.shakeTrayIcon();
    QVERIFY(manager.isShaking());
    QTRY_VERIFY(manager.shakeOffset() > 5);
    QTRY_VERIFY(!manager.isShaking());
    QCOMPARE(manager.shakeOffset(), 0);
}

void TestTrayIcon::shakeHandsOverTheSameFramesEachTime()
{
    // Qt keeps every picture an icon paints; a shake that drew new pictures each time would fill that cache
    // with copies of the same frames, copy after copy.
    Preference preference;
    preference.animatesTrayIconWhenCopy = true;
    TrayIcon manager([&] { return preference; });
    manager.update(preference);
    // Learning the panel's colour draws the frames anew, once.
    QTRY_VERIFY_WITH_TIMEOUT(manager.panelColour().has_value(), 10000);
    const auto framesOfOneShake = [&manager] {
        QHash<int, qint64> frames;
        manager.shakeTrayIcon();
        while (manager.isShaking()) {
            frames.insert(manager.shakeOffset(), manager.systemTrayIcon()->icon().cacheKey());
            QTest::qWait(2);
        }
        frames.insert(manager.shakeOffset(), manager.systemTrayIcon()->icon().cacheKey());
        return frames;
    };
    const QHash<int, qint64> first = framesOfOneShake();
    const QHash<int, qint64> second = framesOfOneShake();
    QVERIFY(first.size() > 2);
    for (auto frame = second.cbegin(); frame != second.cend(); ++frame) {
        if (first.contains(frame.key()))
            QCOMPARE(frame.value(), first.value(frame.key()));
    }
    QCOMPARE(second.value(0), first.value(0));
}

void TestTrayIcon::leftClickTogglesTheSideWindow()
{
    Preference preference;
    int toggles = 0;
    TrayIcon manager([&] { return preference; });
    connect(&manager, &TrayIcon::toggleSideWindowRequested, this, [&] { ++toggles; });
    manager.menu()->addAction(u"pause entry"_s);
    manager.update(preference);
    // The tray host embeds the icon a moment after it is shown.
    QTRY_VERIFY(manager.systemTrayIcon()->geometry().isValid() &&
                manager.systemTrayIcon()->geometry().topLeft() != QPoint());
    const QRect place = manager.systemTrayIcon()->geometry();

    XUser::clickAt(place.center());
    QTRY_COMPARE(toggles, 1);
    QVERIFY(!manager.menu()->isVisible());

    XUser::xdotool({u"click"_s, u"3"_s});
    QTRY_VERIFY(manager.menu()->isVisible());
    QCOMPARE(toggles, 1);
    manager.menu()->close();
    QTRY_VERIFY(!manager.menu()->isVisible());

    XUser::clickAt(place.center());
    QTRY_COMPARE(toggles, 2);
}

void TestTrayIcon::menuItemRunsItsClosure()
{
    int runs = 0;
    MenuItem item(u"Copy"_s, u"c"_s, std::nullopt, u"doc.on.doc"_s, {}, [&] { ++runs; });
    QCOMPARE(item.shortcut(), QKeySequence(Qt::Key_C));
    item.trigger();
    QCOMPARE(runs, 1);

    MenuItem withModifiers(u"Paste"_s, u"v"_s, Qt::ControlModifier | Qt::ShiftModifier, {}, {}, {});
    QCOMPARE(withModifiers.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    withModifiers.trigger(); // no closure: nothing happens
    MenuItem plain(u"Plain"_s);
    plain.trigger();
}

void TestTrayIcon::iconReadsOnLightAndDarkPanels_data()
{
    QTest::addColumn<QColor>("panel");
    QTest::addColumn<bool>("isKnown");
    QTest::newRow("light panel") << QColor(0xdc, 0xda, 0xd5) << true;
    QTest::newRow("dark panel") << QColor(0x2b, 0x2b, 0x2b) << true;
    QTest::newRow("white panel") << QColor(Qt::white) << true;
    QTest::newRow("black panel") << QColor(Qt::black) << true;
    QTest::newRow("dark panel not known") << QColor(0x2b, 0x2b, 0x2b) << false;
    QTest::newRow("light panel not known") << QColor(0xdc, 0xda, 0xd5) << false;
}

void TestTrayIcon::iconReadsOnLightAndDarkPanels()
{
    QFETCH(QColor, panel);
    QFETCH(bool, isKnown);
    Preference preference;
    TrayIcon manager([&] { return preference; });
    manager.setPanelColour(isKnown ? std::optional(panel) : std::nullopt);
    const QImage icon = manager.iconPixmap(1.0).toImage();
    QImage shown(icon.size(), QImage::Format_RGB32);
    shown.fill(panel);
    QPainter(&shown).drawImage(0, 0, icon);
    // Some of the icon's pixels differ clearly from the panel, and on a known panel they are all on the side
    // away from it: a light glyph on a dark panel, a dark one on a light panel, with no edge of the other kind.
    const bool isDark = qGray(panel.rgb()) < 128;
    int contrasting = 0;
    int wrongSide = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const int difference = qGray(shown.pixel(x, y)) - qGray(panel.rgb());
            if (std::abs(difference) > 96)
                ++contrasting;
            if (isDark ? difference < -8 : difference > 8)
                ++wrongSide;
        }
    }
    QVERIFY2(contrasting > 20, qPrintable(panel.name() + u": "_s + QString::number(contrasting)));
    if (isKnown)
        QCOMPARE(wrongSide, 0);
    // Enlarged, for a person to look at the icon on each panel.
    shown.scaled(shown.size() * 8)
        .save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR))
                  .filePath(u"tray-icon-on-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') +
                            u".png"_s));
}

void TestTrayIcon::readsThePanelOfARealTray()
{
    Preference preference;
    TrayIcon manager([&] { return preference; });
    manager.update(preference);
    // The session's tray embeds the icon, and the panel behind it is read off the screen.
    QTRY_VERIFY_WITH_TIMEOUT(manager.panelColour().has_value(), 10000);
    const QRect place = manager.systemTrayIcon()->geometry();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, place.x(), place.y(), 1, 1).toImage();
    QCOMPARE(manager.panelColour()->rgb(), screen.pixelColor(0, 0).rgb());
}

void TestTrayIcon::messagesGoToTheNotificationService()
{
    // Its own connection, as a daemon has: the call goes through the bus as it does on a desktop.
    QDBusConnection daemonBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-daemon"_s);
    FakeNotifications daemon;
    QVERIFY(daemonBus.registerObject(u"/org/freedesktop/Notifications"_s, &daemon, QDBusConnection::ExportAllSlots));
    QVERIFY(daemonBus.registerService(u"org.freedesktop.Notifications"_s));

    Preference preference;
    preference.showsInTray = false; // a desktop without a tray still hears of it
    TrayIcon manager([&] { return preference; });
    manager.showMessage(u"The clip store could not be saved."_s);
    QTRY_COMPARE(daemon.shown.size(), 1);
    QCOMPARE(daemon.shown[0].body, u"The clip store could not be saved."_s);
    QCOMPARE(daemon.shown[0].summary, QGuiApplication::applicationDisplayName());
    QCOMPARE(daemon.shown[0].hints.value(u"urgency"_s).toInt(), 1);

    // Once the service has gone, the message waits for the icon and shows there, without a crash or a loss.
    QVERIFY(daemonBus.unregisterService(u"org.freedesktop.Notifications"_s));
    manager.showMessage(u"A second message."_s);
    QTest::qWait(500);
    QCOMPARE(daemon.shown.size(), 1);
    preference.showsInTray = true;
    manager.update(preference);
    QVERIFY(manager.systemTrayIcon());
    QDBusConnection::disconnectFromBus(u"fake-daemon"_s);
}

QTEST_MAIN(TestTrayIcon)
#include "TestTrayIcon.moc"

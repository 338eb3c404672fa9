// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ClipboardPeer.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"
#include "support/XtermPeer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// Whether one of the window's ancestors is the tray host's panel.
bool isInTray(const QString& window)
{
    QString current = window;
    for (int depth = 0; depth < 10; ++depth) {
        const QString tree = XUser::output(u"xwininfo"_s, {u"-id"_s, current, u"-children"_s});
        const QString parent = QRegularExpression(uR"(Parent window id: (0x[0-9a-f]+))"_s).match(tree).captured(1);
        if (parent.isEmpty() || parent == u"0x0"_s)
            return false;
        if (XUser::output(u"xprop"_s, {u"-id"_s, parent, u"WM_CLASS"_s}).contains(u"\"trayer\""_s))
            return true;
        current = parent;
    }
    return false;
}

/// Where the test leaves a screenshot named `name`, for the user to look at.
QString shotPath(const QString& name)
{
    return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(name);
}

/// The status menu's entries, in their order.
enum class MenuEntry
{
    pause,
    pasteStack,
    captureText,
    about,
    settings,
    mainWindow
};

QImage screenshot(const QString& path)
{
    XUser::output(u"import"_s, {u"-window"_s, u"root"_s, path});
    return QImage(path);
}

/// How far the icon's pixels stand out from the tray's background, on average.
double contrast(const QImage& screen, const QRect& icon)
{
    const QColor background = screen.pixelColor(icon.topLeft() - QPoint(1, 1));
    double total = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        for (int x = icon.left(); x <= icon.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            total += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                     std::abs(pixel.blue() - background.blue());
        }
    }
    return total / (icon.width() * icon.height());
}

} // namespace

class TestClipnestProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void iconDocksInTheTray();
    void copyIsCaptured();
    void rightClickShowsTheStatusMenu();
    void captureShortcutOpensTheRegionPicker();
    void pauseDimsTheIcon();
    void settingsEntryOpensTheSettingsWindow();
    void shortcutRecordedInThePaneFires();
    void mainWindowEntryOpensTheMainWindow();
    void secondLaunchReachesTheRunningProgram();
    void terminationSavesAndEndsCleanly();
    void exportAndImportCarryTheClipsAcross();
    void cleanupTestCase();

private:
    bool findIcon();
    QString openStatusMenu();
    bool chooseFromStatusMenu(MenuEntry entry);
    bool openSettings();
    bool chooseFile(const QString& path);
    bool closeAlert();
    QString windowAtLeast(const QSize& size);
    QStringList storedTexts() const
    {
        return m_program.stored(u"select string from CDClipboardItem order by string"_s);
    }

    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path()};
    XtermPeer m_xterm;
    ClipboardPeer m_peer;
    QString m_icon;
    QRect m_iconPlace;
    double m_brightContrast = 0;
};

void TestClipnestProcess::initTestCase()
{
    m_program.setShortcut(u"captureText"_s, u"Ctrl+Alt+C"_s);
    QVERIFY(m_program.start());
}

/// The program's icon in the tray and its place; false when it does not dock within ten seconds.
bool TestClipnestProcess::findIcon()
{
    m_icon.clear();
    const auto docked = [this] {
        for (const QString& window : XUser::visibleWindows()) {
            if (isInTray(window))
                m_icon = window;
        }
        return !m_icon.isEmpty();
    };
    if (!QTest::qWaitFor(docked, 10000))
        return false;
    m_iconPlace = XUser::geometry(m_icon);
    return m_iconPlace.width() > 0 && m_iconPlace.height() > 0;
}

void TestClipnestProcess::iconDocksInTheTray()
{
    QVERIFY2(findIcon(), "no window of the program sits in the tray");
    const QString shot = shotPath(u"tray-icon.png"_s);
    // The icon docks a moment before it is first painted.
    QTRY_VERIFY_WITH_TIMEOUT((m_brightContrast = contrast(screenshot(shot), m_iconPlace)) > 0, 5000);
}

void TestClipnestProcess::copyIsCaptured()
{
    // The user works in an xterm; xclip, which owns the clipboard, has no window of its own.
    QVERIFY(m_xterm.start());
    QVERIFY(m_xterm.activate());
    // Two poll ticks, so the copy is not the baseline of the first.
    QTest::qWait(1500);
    QVERIFY(m_peer.offer({}, "copied while capturing"));
    // Stored once the poll has seen it and the store has saved, within its five-second save delay.
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(), QStringList{u"copied while capturing"_s}, 20000);
}

/// Opens the status menu with a right click on the icon; its window, or empty when none came up.
QString TestClipnestProcess::openStatusMenu()
{
    XUser::movePointer(m_iconPlace.center());
    XUser::xdotool({u"click"_s, u"3"_s});
    QString menu;
    const auto find = [&] {
        for (const QString& window : XUser::visibleWindows()) {
            if (window != m_icon && XUser::geometry(window).height() > 100)
                menu = window;
        }
        return !menu.isEmpty();
    };
    if (!QTest::qWaitFor(find, 10000))
        return QString();
    return menu;
}

/// Opens the status menu and chooses `entry` with the keys; false when no menu came up.
bool TestClipnestProcess::chooseFromStatusMenu(MenuEntry entry)
{
    if (openStatusMenu().isEmpty())
        return false;
    // The menu opens with nothing selected: the first Down selects the first entry.
    for (int step = 0; step <= int(entry); ++step)
        XUser::xdotool({u"key"_s, u"Down"_s});
    XUser::xdotool({u"key"_s, u"Return"_s});
    return true;
}

void TestClipnestProcess::rightClickShowsTheStatusMenu()
{
    QVERIFY(!m_icon.isEmpty());
    const QString menu = openStatusMenu();
    QVERIFY(!menu.isEmpty());
    // Seven entries and three separators.
    const QRect place = XUser::geometry(menu);
    QVERIFY(place.height() > 7 * 16);
    const QString shot = shotPath(u"status-menu.png"_s);
    QVERIFY(!screenshot(shot).isNull());
    qInfo("status menu screenshot: %s", qPrintable(shot));

    // The first entry pauses capturing; the menu closes.
    XUser::clickAt(place.topLeft() + QPoint(place.width() / 2, 12));
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::visibleWindows().contains(menu), 10000);
}

void TestClipnestProcess::captureShortcutOpensTheRegionPicker()
{
    const auto picker = [] {
        for (const QString& window : XUser::visibleWindows()) {
            if (XUser::geometry(window).size() == QSize(1600, 1000))
                return window;
        }
        return QString();
    };
    XUser::xdotool({u"key"_s, u"ctrl+alt+c"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!picker().isEmpty(), 10000);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY_WITH_TIMEOUT(picker().isEmpty(), 10000);
}

void TestClipnestProcess::pauseDimsTheIcon()
{
    QVERIFY(m_brightContrast > 0);
    // The settings reach the icon within the settings observer's half second.
    QTRY_VERIFY_WITH_TIMEOUT(
        contrast(screenshot(shotPath(u"tray-icon-paused.png"_s)), m_iconPlace) < m_brightContrast * 0.8, 10000);
    // A paused program captures nothing; the termination below saves whatever it would have kept.
    QVERIFY(m_peer.offer({}, "copied while paused"));
    QTest::qWait(1500);
}

/// The top-level window of the program titled "Clipnest" that is at least `size`; empty when none is shown.
QString TestClipnestProcess::windowAtLeast(const QSize& size)
{
    for (const QString& window : XUser::visibleWindows()) {
        const QRect place = XUser::geometry(window);
        if (place.width() >= size.width() && place.height() >= size.height() &&
            XUser::windowName(window) == u"Clipnest"_s)
            return window;
    }
    return QString();
}

void TestClipnestProcess::settingsEntryOpensTheSettingsWindow()
{
    QVERIFY(windowAtLeast({700, 700}).isEmpty());
    QVERIFY(chooseFromStatusMenu(MenuEntry::settings));
    QTRY_VERIFY_WITH_TIMEOUT(!windowAtLeast({700, 700}).isEmpty(), 10000);
    const QString shot = shotPath(u"settings-window.png"_s);
    QTest::qWait(300);
    QVERIFY(!screenshot(shot).isNull());
    qInfo("settings window screenshot: %s", qPrintable(shot));
}

void TestClipnestProcess::shortcutRecordedInThePaneFires()
{
    const QString settings = windowAtLeast({700, 700});
    QVERIFY(!settings.isEmpty());
    // The sidebar's first row, then its keyboard search, opens the shortcuts pane; two Tabs reach the
    // recorder of the capture switch and Space starts recording (TestCapturePanes walks the same road offscreen).
    XUser::xdotool({u"mousemove"_s, u"--window"_s, settings, u"60"_s, u"23"_s});
    XUser::xdotool({u"click"_s, u"1"_s});
    QTest::qWait(300);
    XUser::xdotool({u"type"_s, u"sh"_s});
    QTest::qWait(300);
    for (int step = 0; step < 2; ++step)
        XUser::xdotool({u"key"_s, u"Tab"_s});
    XUser::xdotool({u"key"_s, u"space"_s});
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"ctrl+alt+j"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!m_program.shortcut(u"togglePasteboardObservation"_s).isEmpty(), 10000);
    const QString shot = shotPath(u"settings-shortcuts.png"_s);
    QVERIFY(!screenshot(shot).isNull());

    // Live at once: capturing was paused, the new combination resumes it (the icon brightens) and pauses it again.
    const auto iconContrast = [this] {
        return contrast(screenshot(shotPath(u"tray-icon-shortcut.png"_s)), m_iconPlace);
    };
    QVERIFY(iconContrast() < m_brightContrast * 0.8);
    XUser::xdotool({u"key"_s, u"ctrl+alt+j"_s});
    QTRY_VERIFY_WITH_TIMEOUT(iconContrast() > m_brightContrast * 0.8, 10000);
    XUser::xdotool({u"key"_s, u"ctrl+alt+j"_s});
    QTRY_VERIFY_WITH_TIMEOUT(iconContrast() < m_brightContrast * 0.8, 10000);
}

void TestClipnestProcess::mainWindowEntryOpensTheMainWindow()
{
    QVERIFY(windowAtLeast({1200, 700}).isEmpty());
    QVERIFY(chooseFromStatusMenu(MenuEntry::mainWindow));
    QTRY_VERIFY_WITH_TIMEOUT(!windowAtLeast({1200, 700}).isEmpty(), 10000);
    const QString shot = shotPath(u"main-window.png"_s);
    QTest::qWait(500);
    QVERIFY(!screenshot(shot).isNull());
    qInfo("main window screenshot: %s", qPrintable(shot));
}

void TestClipnestProcess::secondLaunchReachesTheRunningProgram()
{
    QDBusMessage activate = QDBusMessage::createMethodCall(RunningProgram::serviceName, u"/com/quietmill42/Clipnest"_s,
                                                           u"org.freedesktop.Application"_s, u"Activate"_s);
    activate << QVariantMap();
    QCOMPARE(QDBusConnection::sessionBus().call(activate, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);

    const RunningProgram::Finished second = m_program.run({});
    QVERIFY2(second.status == 0, qPrintable(u"status %1: %2"_s.arg(second.status).arg(second.err)));
    QCOMPARE(m_program.process().state(), QProcess::Running);
}

void TestClipnestProcess::terminationSavesAndEndsCleanly()
{
    const QString store = m_program.dataFolder() + u"/Default"_s;
    // SIGTERM, to the one process this test started; by hand, as its name must be gone once it has ended.
    QProcess& program = m_program.process();
    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QFile settings(store + u"/preference"_s);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QJsonObject stored = QJsonDocument::fromJson(settings.readAll()).object();
    QCOMPARE(stored.value(u"enablesTracking"_s).toBool(true), false);
    QFile transforms(store + u"/transforms"_s);
    QVERIFY(transforms.open(QIODevice::ReadOnly));
    // The built-ins are seeded under their English names, not their translation ids.
    const QJsonArray seeded = QJsonDocument::fromJson(transforms.readAll()).array();
    QCOMPARE(seeded.size(), 11);
    QCOMPARE(seeded.first().toObject().value(u"name"_s).toString(), u"Uppercase"_s);
    QCOMPARE(storedTexts(), QStringList{u"copied while capturing"_s});
    QVERIFY(!m_program.nameIsTaken());
}

/// Opens the settings window from the status menu; false when it does not show.
bool TestClipnestProcess::openSettings()
{
    if (!chooseFromStatusMenu(MenuEntry::settings))
        return false;
    if (!QTest::qWaitFor([this] { return !windowAtLeast({700, 500}).isEmpty(); }, 10000))
        return false;
    // The sidebar has the keys once the window is active.
    QTest::qWait(500);
    return true;
}

/// Answers the file dialog that a pane opened: its name field takes the whole path.
bool TestClipnestProcess::chooseFile(const QString& path)
{
    const auto dialog = [this] {
        const QStringList windows = XUser::visibleWindows();
        return std::any_of(windows.begin(), windows.end(), [](const QString& window) {
            const QString name = XUser::windowName(window);
            return name.contains(u"File"_s) || name.contains(u"Save"_s) || name.contains(u"Open"_s);
        });
    };
    if (!QTest::qWaitFor(dialog, 10000))
        return false;
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"ctrl+a"_s});
    XUser::xdotool({u"type"_s, u"--delay"_s, u"10"_s, path});
    XUser::xdotool({u"key"_s, u"Return"_s});
    return QTest::qWaitFor([&dialog] { return !dialog(); }, 10000);
}

/// Waits for a pane's alert and closes it with Return.
bool TestClipnestProcess::closeAlert()
{
    const auto alert = [] {
        const QStringList windows = XUser::visibleWindows();
        return std::any_of(windows.begin(), windows.end(), [](const QString& window) {
            const QSize size = XUser::geometry(window).size();
            return size.width() > 100 && size.width() < 700 && size.height() < 400 && size.height() > 50;
        });
    };
    if (!QTest::qWaitFor(alert, 20000))
        return false;
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"Return"_s});
    return QTest::qWaitFor([&alert] { return !alert(); }, 10000);
}

/// The running program's import and export panes, driven by keys: a file imported into the program's store,
/// exported again, and imported by a program on a fresh data folder, counted with sqlite3 each time.
void TestClipnestProcess::exportAndImportCarryTheClipsAcross()
{
    QTemporaryDir files;
    const QString source = files.filePath(u"source.json"_s);
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"apps":[],"folders":[)"
               R"({"id":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C","name":"Work","icon":"folder","color":"Teal",)"
               R"("createdAt":700000000},)"
               R"({"id":"11111111-2222-4333-8444-555555555555","name":"Home","icon":"house","color":"Red",)"
               R"("createdAt":700000001}],"items":[)"
               R"({"id":"0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F","string":"carried one","createdAt":700000002,)"
               R"("appBundleId":"","appName":"","appBundleUrl":"","itemType":"Text","pbType":"public.utf8-plain-text",)"
               R"("collectionId":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C"},)"
               R"({"id":"1A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F","string":"carried two","createdAt":700000003,)"
               R"("appBundleId":"","appName":"","appBundleUrl":"","itemType":"Text","pbType":"public.utf8-plain-text",)"
               R"("collectionId":"11111111-2222-4333-8444-555555555555"}]})");
    file.close();
    const auto carried = [](const RunningProgram& program) {
        return program.stored(u"select count(*) from CDClipboardItem where string like 'carried %'"_s).value(0);
    };
    const auto importFile = [this](const QString& path) {
        // The import pane sits two rows above the last: past support and export.
        for (const char* key : {"End", "Up", "Up", "Tab", "Tab", "space"})
            XUser::xdotool({u"key"_s, QString::fromLatin1(key)});
        QVERIFY(chooseFile(path));
        // Past the collections and "Save As" to "Import".
        QTest::qWait(1000);
        for (const char* key : {"Tab", "Tab", "Tab", "space"})
            XUser::xdotool({u"key"_s, QString::fromLatin1(key)});
        QVERIFY(closeAlert());
    };

    QVERIFY(m_program.stop());
    QVERIFY(m_program.start());
    QVERIFY(findIcon());
    QVERIFY(openSettings());
    importFile(source);
    QTRY_COMPARE_WITH_TIMEOUT(carried(m_program), u"2"_s, 10000);

    // Back to the sidebar, down to export, and past the two pickers to its button.
    const QString exported = files.filePath(u"exported.json"_s);
    for (const char* key :
         {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Down", "Tab", "Tab", "Tab", "space"})
        XUser::xdotool({u"key"_s, QString::fromLatin1(key)});
    QVERIFY(chooseFile(exported));
    QVERIFY(closeAlert());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(exported), 10000);
    QVERIFY(m_program.stop());

    QTemporaryDir fresh;
    RunningProgram freshProgram(fresh.path());
    QVERIFY(freshProgram.start());
    QVERIFY(findIcon());
    QVERIFY(openSettings());
    importFile(exported);
    QTRY_COMPARE_WITH_TIMEOUT(carried(freshProgram), u"2"_s, 10000);
    QCOMPARE(freshProgram.stored(u"select name from CDCollection order by name"_s),
             (QStringList{u"Home"_s, u"Work"_s}));
    QVERIFY(freshProgram.stop());
}

void TestClipnestProcess::cleanupTestCase()
{
    m_program.kill();
    m_peer.end();
}

QTEST_MAIN(TestClipnestProcess)
#include "TestClipnestProcess.moc"

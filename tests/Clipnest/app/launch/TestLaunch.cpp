// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Preference.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Snugstore/Storage.h"
#include "support/RunningProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// True once the process has a handler for `signalNumber`, read from the caught-signals mask in /proc.
bool catchesSignal(qint64 pid, int signalNumber)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

/// How many windows the tray host's panel holds, its own and those it embedded, read from the display's window tree; -1
/// without a tray host.
int windowsInTray()
{
    QProcess tree;
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    if (!tree.waitForFinished(5000))
        return -1;
    int panelDepth = -1;
    int held = 0;
    bool hasPanel = false;
    for (const QString& line : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n')) {
        const auto depth = line.indexOf(u"0x"_s);
        if (depth < 0)
            continue;
        if (panelDepth >= 0 && depth > panelDepth)
            ++held;
        else {
            const bool isPanel = line.contains(u"(\"panel\" \"trayer\")"_s);
            hasPanel = hasPanel || isPanel;
            panelDepth = isPanel ? depth : -1;
        }
    }
    return hasPanel ? held : -1;
}

} // namespace

/// Starts the real executable on the test desktop, with every XDG folder in a temporary one.
class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void quitsOnTerminationWithStatusZero();
    void iconTurnedOffNeverDocks();
};

void TestLaunch::quitsOnTerminationWithStatusZero()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    RunningProgram app(
        home.path(),
        {.launchedBefore = false, .environment = {u"HOME="_s + home.path()}, .channels = QProcess::ForwardedChannels});
    QVERIFY(app.start());
    // Terminating before the handler is in place would kill it outright, which is not what is tested here.
    const qint64 pid = app.process().processId();
    QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning() || catchesSignal(pid, SIGTERM), 20000);
    QVERIFY(app.isRunning());

    // SIGTERM: the program must end on its own, with status 0.
    QVERIFY(app.stop());
}

/// The icon is shown before the settings are loaded; one the user turned off must not show even for a moment.
void TestLaunch::iconTurnedOffNeverDocks()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The tray host keeps windows of its own in the panel.
    const int hostWindows = windowsInTray();
    QVERIFY2(hostWindows >= 0, "no tray host on the display");
    {
        Platform::NotificationCenter center;
        Platform::NotificationCenter::install(&center);
        Platform::Paths::setRoot(home.path());
        const std::unique_ptr<Snugstore::Storage> storage = Clipnest::PreferenceManager::defaultStorage();
        QVERIFY(storage);
        Clipnest::Preference preference = Clipnest::Preference::defaults();
        preference.showsInTray = false;
        const bool saved = storage->saveObject(preference, u"preference"_s).has_value();
        Platform::Paths::setRoot(QString());
        Platform::NotificationCenter::uninstall(&center);
        QVERIFY(saved);
    }
    RunningProgram app(home.path());
    // With a shortcut to the side window the program is reachable without the icon, so it keeps it off.
    app.setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    QVERIFY(app.start());
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 2000) {
        QCOMPARE(windowsInTray(), hostWindows);
        QTest::qWait(20);
    }
    QVERIFY(app.stop());
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "TestLaunch.moc"

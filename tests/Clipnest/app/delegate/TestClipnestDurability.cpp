// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ClipboardPeer.h"
#include "support/LocalHttpServer.h"
#include "support/RunningProgram.h"
#include "support/XtermPeer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace
{

QStringList storedTexts(const RunningProgram& program)
{
    return program.stored(u"select string from CDClipboardItem order by createdAt"_s);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// An X server of this test's own, with a window manager, so that a case can end it the way a dying session
/// does. Children started while it lives (the program, xterm, xclip) use it; both are ended by their ids.
class PrivateDisplay
{
public:
    PrivateDisplay() : m_previous(qgetenv("DISPLAY")) {}
    ~PrivateDisplay()
    {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qputenv("DISPLAY", m_previous);
    }

    bool start()
    {
        QTemporaryFile number;
        if (!number.open())
            return false;
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // Xvfb writes the number of the display it chose to the descriptor it is given.
        m_server.setChildProcessModifier([fd = number.handle()] { ::dup2(fd, 3); });
        m_server.start(u"Xvfb"_s,
                       {u"-displayfd"_s, u"3"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray display;
        for (int n = 0; n < 100 && display.isEmpty(); ++n) {
            QTest::qWait(50);
            display = bytesOf(number.fileName()).trimmed();
        }
        if (display.isEmpty())
            return false;
        qputenv("DISPLAY", ":" + display);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        m_windowManager.start(u"openbox"_s, {});
        QTest::qWait(300);
        return m_windowManager.waitForStarted(5000);
    }

    /// Ends the X server at once, without a word to its clients.
    void kill()
    {
        ::kill(static_cast<pid_t>(m_server.processId()), SIGKILL);
        m_server.waitForFinished(5000);
    }

private:
    QByteArray m_previous;
    QProcess m_server;
    QProcess m_windowManager;
};

/// The program on the private display, its log kept for the test to read.
RunningProgram::Options logged(const QStringList& environment = {})
{
    return {.environment = environment, .channels = QProcess::MergedChannels};
}

/// Running, named on the bus, and past the first poll ticks, so the next copy is not the baseline.
bool startCapturing(RunningProgram& program)
{
    if (!program.start())
        return false;
    QTest::qWait(2000);
    return program.nameIsTaken() && program.isRunning();
}

/// A number from the process's /proc status ("Threads", "VmRSS" in kB); -1 when unreadable.
qint64 processStatus(qint64 pid, const QByteArray& field)
{
    for (const QByteArray& line : bytesOf(u"/proc/%1/status"_s.arg(pid)).split('\n'))
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

/// The names of the process's children as the kernel lists them.
QStringList childNames(qint64 pid)
{
    QStringList names;
    QDirIterator tasks(u"/proc/%1/task"_s.arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        const QString task = tasks.next();
        for (const QByteArray& child : bytesOf(task + u"/children"_s).split(' '))
            if (!child.trimmed().isEmpty())
                names.append(
                    QString::fromUtf8(bytesOf(u"/proc/%1/comm"_s.arg(QString::fromUtf8(child.trimmed())))).trimmed());
    }
    return names;
}

} // namespace

/// The program as a whole against crashes, a dying display and store files it must not or cannot use.
class TestClipnestDurability : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killedSoonAfterACopyKeepsIt();
    void killedAfterABurstKeepsItsCopies();
    void endOfTheDisplayKeepsTheCopy();
    void storeOfANewerVersionIsLeftAsItWas();
    void storePathThatIsAFolderIsReported();
    void filesAreTheUsersAlone();
    void copiedLinkToThisMachineIsNotFetched();
    void runawayTransformEndsWithItsRun();
    void logCarriesNoClipText();

private:
    bool startSession();

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<XtermPeer> m_xterm;
    std::unique_ptr<ClipboardPeer> m_peer;
};

void TestClipnestDurability::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_display = std::make_unique<PrivateDisplay>();
}

void TestClipnestDurability::cleanup()
{
    m_peer.reset();
    m_xterm.reset();
    m_display.reset();
    m_root.reset();
}

/// The display, and the user's xterm in front on it: a copy counts only with an application in front.
bool TestClipnestDurability::startSession()
{
    if (!m_display->start())
        return false;
    m_xterm = std::make_unique<XtermPeer>();
    m_peer = std::make_unique<ClipboardPeer>();
    return m_xterm->start() && m_xterm->activate();
}

void TestClipnestDurability::killedSoonAfterACopyKeepsIt()
{
    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    QVERIFY(m_peer->offer({}, "copied a second before the crash"));
    QTest::qWait(1000);
    program.kill();
    QCOMPARE(storedTexts(program), QStringList{u"copied a second before the crash"_s});
}

void TestClipnestDurability::killedAfterABurstKeepsItsCopies()
{
    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    for (int n = 1; n <= 20; ++n) {
        QVERIFY(m_peer->offer({}, "burst copy " + QByteArray::number(n)));
        QTest::qWait(700);
    }
    program.kill();
    const QStringList stored = storedTexts(program);
    QVERIFY2(stored.size() >= 19, qPrintable(stored.join(u", "_s)));
}

void TestClipnestDurability::endOfTheDisplayKeepsTheCopy()
{
    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    QVERIFY(m_peer->offer({}, "copied before the display went"));
    QTest::qWait(1000);
    m_display->kill();
    QVERIFY(program.process().waitForFinished(20000));
    QCOMPARE(storedTexts(program), QStringList{u"copied before the display went"_s});
}

void TestClipnestDurability::storeOfANewerVersionIsLeftAsItWas()
{
    const QString path = RunningProgram::storeFile(m_root->path());
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QCOMPARE(QProcess::execute(u"sqlite3"_s, {path, u"create table Future (x); pragma user_version = 999;"_s}), 0);
    const QByteArray before = bytesOf(path);
    QVERIFY(!before.isEmpty());

    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    QTRY_VERIFY_WITH_TIMEOUT(program.log().contains(u"newer version"_s), 10000);
    QVERIFY(program.log().contains(path));
    // Capture goes on without a store: nothing is written, and nothing is moved aside; the copy waits in memory.
    QVERIFY(m_peer->offer({}, "copied while the store is refused"));
    QTest::qWait(1500);
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({u"*unreadable*"_s}), QStringList());

    // Once the user moves the file away, a fresh store takes the waiting copy and the next ones.
    QVERIFY(QFile::rename(path, path + u".newer"_s));
    QTest::qWait(6000);
    QVERIFY(m_peer->offer({}, "copied after the move"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(program),
                              (QStringList{u"copied while the store is refused"_s, u"copied after the move"_s}), 10000);
    program.stop();
    QCOMPARE(bytesOf(path + u".newer"_s), before);
}

void TestClipnestDurability::storePathThatIsAFolderIsReported()
{
    const QString path = RunningProgram::storeFile(m_root->path());
    QVERIFY(QDir().mkpath(path));
    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    QTRY_VERIFY_WITH_TIMEOUT(program.log().contains(u"could not open its clip store "_s + path), 10000);
    program.stop();
    QVERIFY(QFileInfo(path).isDir());
}

void TestClipnestDurability::filesAreTheUsersAlone()
{
    RunningProgram program(m_root->path(), logged());
    // A data folder restored from a backup at 0755, with a settings file at 0644.
    const QString data = program.dataFolder();
    const QString config = program.configFolder();
    const auto wide = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    for (const QString& folder : QStringList{data, data + u"/Images"_s, config}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, wide));
    }
    {
        QFile settings(config + u"/com.quietmill42.Clipnest.ini"_s);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\n");
    }
    QVERIFY(QFile::setPermissions(config + u"/com.quietmill42.Clipnest.ini"_s,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY(startSession());
    const mode_t previous = ::umask(022);
    const bool capturing = startCapturing(program);
    ::umask(previous);
    QVERIFY(capturing);
    QVERIFY(m_peer->offer({}, "kept to the user"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(program), QStringList{u"kept to the user"_s}, 10000);

    const auto others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QStringList open;
    QStringList seen;
    for (const QString& folder : QStringList{data, config, m_root->path() + u"/cache/com.quietmill42.Clipnest"_s}) {
        QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        seen.append(folder);
        if (QFile::permissions(folder) & others)
            open.append(folder);
        while (entries.hasNext()) {
            const QString path = entries.next();
            seen.append(QFileInfo(path).fileName());
            if (QFile::permissions(path) & others)
                open.append(path);
        }
    }
    // The store's journals exist while the program runs.
    QVERIFY2(seen.contains(u"Clipnest2.sqlite-wal"_s) && seen.contains(u"Clipnest2.sqlite-shm"_s),
             qPrintable(seen.join(u", "_s)));
    QVERIFY2(open.isEmpty(), qPrintable(open.join(u", "_s)));
    program.stop();
}

void TestClipnestDurability::copiedLinkToThisMachineIsNotFetched()
{
    LocalHttpServer server;
    server.setPage("/admin/delete-everything", "text/html", "<head><title>Gone</title></head>");
    const QUrl link = server.url(u"/admin/delete-everything?confirm=1"_s);
    QVERIFY(startSession());
    RunningProgram program(m_root->path(), logged());
    QVERIFY(startCapturing(program));
    QVERIFY(m_peer->offer({}, link.toEncoded()));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(program), QStringList{link.toString(QUrl::FullyEncoded)}, 10000);
    // Time for a preview that would have been asked for; the server's socket is served while waiting.
    QTest::qWait(3000);
    QCOMPARE(server.received().size(), 0);
    program.stop();
}

void TestClipnestDurability::runawayTransformEndsWithItsRun()
{
    RunningProgram program(m_root->path(), logged());
    // A new-clip transform whose fill loops natively, out of the engine's interrupt's reach.
    const QString store = program.dataFolder() + u"/Default"_s;
    QVERIFY(QDir().mkpath(store));
    {
        QFile transforms(store + u"/transforms"_s);
        QVERIFY(transforms.open(QIODevice::WriteOnly));
        transforms.write(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Runaway","applyNewClip":true,)"
                         R"("applyWhenCopyPaste":false,"activated":true,)"
                         R"("script":"function transform(c) { return new Array(4294967295).fill(1); }"}])");
    }
    QVERIFY(startSession());
    QVERIFY(startCapturing(program));
    const qint64 pid = program.process().processId();

    QStringList copied;
    qint64 threads = 0;
    qint64 residentKb = 0;
    bool sawWorker = false;
    for (int n = 1; n <= 3; ++n) {
        const QString text = u"runaway copy %1"_s.arg(n);
        copied.append(text);
        QVERIFY(m_peer->offer({}, text.toUtf8()));
        // The run has its second, and its worker is ended after it.
        for (int tick = 0; tick < 30; ++tick) {
            sawWorker = sawWorker || childNames(pid).contains(u"clipnest-script"_s);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedTexts(program), copied, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!childNames(pid).contains(u"clipnest-script"_s), 5000);
        if (n == 1) {
            threads = processStatus(pid, "Threads");
            residentKb = processStatus(pid, "VmRSS");
        }
    }
    QVERIFY(sawWorker);
    QVERIFY(threads > 0 && residentKb > 0);
    // No run leaves a thread behind; queues idle meanwhile may have ended theirs.
    QVERIFY2(processStatus(pid, "Threads") <= threads, qPrintable(QString::number(processStatus(pid, "Threads"))));
    QVERIFY2(processStatus(pid, "VmRSS") < residentKb + 30 * 1024,
             qPrintable(QString::number(processStatus(pid, "VmRSS") - residentKb)));
    program.stop();
}

void TestClipnestDurability::logCarriesNoClipText()
{
    QVERIFY(startSession());
    // Every category of ours at its most talkative.
    RunningProgram program(m_root->path(),
                           logged({u"QT_LOGGING_RULES=clipnest.*.debug=true;toolcrate.*.debug=true"_s}));
    QVERIFY(startCapturing(program));
    QProcess concealed;
    concealed.start(QStringLiteral(CLIPNEST_LINEEDIT_PEER), {u"--offer-concealed"_s, u"hunter2-concealed-secret"_s});
    QVERIFY(concealed.waitForReadyRead(10000));
    QCOMPARE(concealed.readLine().trimmed(), QByteArray("offered"));
    QTest::qWait(1500);
    concealed.kill();
    concealed.waitForFinished(5000);
    QVERIFY(m_peer->offer({}, "plain-copy-with-a-marker"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(program), QStringList{u"plain-copy-with-a-marker"_s}, 10000);
    program.stop();
    const QString log = program.log();
    QVERIFY2(!log.contains(u"hunter2-concealed-secret"_s), qPrintable(log));
    QVERIFY2(!log.contains(u"plain-copy-with-a-marker"_s), qPrintable(log));
}

QTEST_GUILESS_MAIN(TestClipnestDurability)
#include "TestClipnestDurability.moc"

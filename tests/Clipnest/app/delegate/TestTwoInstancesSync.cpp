// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Preference.h"
#include "support/FirstRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString serviceName = u"com.quietmill42.Clipnest"_s;
const QString clipRecords = u"iCloud.com.quietmill42.Clipnest/com.apple.coredata.cloudkit.zone/CD_CDClipboardItem"_s;

/// One machine: the program with its own data folders, its own session bus, and its copy of the synced folder.
struct Machine
{
    explicit Machine(const QString& name) : name(name)
    {
        mirror = root.path() + u"/Sync"_s;
        QDir().mkpath(mirror);
        // Sync on from the start, with the folder chosen.
        const QString data = root.path() + u"/data/com.quietmill42.Clipnest/Default"_s;
        QDir().mkpath(data);
        Clipnest::Preference preference = Clipnest::Preference::defaults();
        preference.enablesSync = true;
        QFile file(data + u"/preference"_s);
        if (file.open(QIODevice::WriteOnly))
            file.write(preference.toJson());
        QSettings cloud(root.path() + u"/config/com.quietmill42.Clipnest/cloud.ini"_s, QSettings::IniFormat);
        cloud.setValue(u"Cloud.folder"_s, mirror);
    }

    ~Machine()
    {
        for (QProcess* process : {program.get(), bus.get()}) {
            if (process && process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000))
                    process->kill();
            }
        }
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, root.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, root.path() + u"/config"_s);
        FirstRun::markLaunchedBefore(root.path() + u"/config"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, root.path() + u"/cache"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        return environment;
    }

    bool start()
    {
        bus = std::make_unique<QProcess>();
        bus->start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!bus->waitForReadyRead(10000))
            return false;
        busAddress = QString::fromUtf8(bus->readLine()).trimmed();
        program = std::make_unique<QProcess>();
        program->setProcessEnvironment(environment());
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(CLIPNEST_BINARY), QStringList());
        return program->waitForStarted();
    }

    bool isRunning() const
    {
        QDBusConnection connection = QDBusConnection::connectToBus(busAddress, name);
        const bool taken = connection.isConnected() && connection.interface()->isServiceRegistered(serviceName);
        QDBusConnection::disconnectFromBus(name);
        return taken;
    }

    /// What a script adds through the command line.
    int add(const QString& text) const
    {
        QProcess cli;
        cli.setProcessEnvironment(environment());
        cli.start(QStringLiteral(CLIPNEST_BINARY), {u"add"_s, text});
        cli.waitForFinished(20000);
        return cli.exitCode();
    }

    /// The texts of the saved clips, as the sqlite3 tool reads the store file.
    QStringList storedTexts() const
    {
        QProcess sqlite;
        sqlite.start(u"sqlite3"_s, {u"-readonly"_s, root.path() + u"/data/com.quietmill42.Clipnest/Clipnest2.sqlite"_s,
                                    u"select string from CDClipboardItem order by string"_s});
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    QStringList recordFiles() const
    {
        return QDir(mirror + u'/' + clipRecords).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    }

    QString name;
    QTemporaryDir root;
    QString mirror;
    QString busAddress;
    std::unique_ptr<QProcess> bus;
    std::unique_ptr<QProcess> program;
};

/// What the sync engine does: every file of `from` that `to` lacks or has older arrives there, with its time.
/// `half` names one file that arrives only half-written, as an engine leaves it mid-transfer.
void carry(const Machine& from, const Machine& to, const QString& half = {})
{
    QDirIterator files(from.mirror, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo source(files.next());
        if (source.fileName().endsWith(u".writing"_s))
            continue;
        const QString relative = QDir(from.mirror).relativeFilePath(source.filePath());
        const QString target = to.mirror + u'/' + relative;
        const QFileInfo existing(target);
        if (existing.exists() && existing.lastModified() >= source.lastModified() && existing.size() == source.size())
            continue;
        QDir().mkpath(QFileInfo(target).path());
        QFile in(source.filePath());
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            continue;
        const QByteArray bytes = in.readAll();
        out.write(source.fileName() == half ? bytes.left(bytes.size() / 2) : bytes);
        out.close();
        if (source.fileName() != half && out.open(QIODevice::ReadWrite)) {
            out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
            out.close();
        }
    }
}

} // namespace

/// Two running programs, each with its own data folders and session bus, synced through a folder that the test
/// copies between them as a file-sync engine would.
class TestTwoInstancesSync : public QObject
{
    Q_OBJECT

private slots:
    void newClipsReachTheOtherMachine();
};

void TestTwoInstancesSync::newClipsReachTheOtherMachine()
{
    Machine first(u"first"_s);
    Machine second(u"second"_s);
    QVERIFY(first.start());
    QVERIFY(second.start());
    QTRY_VERIFY_WITH_TIMEOUT(first.isRunning(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(second.isRunning(), 20000);

    QCOMPARE(first.add(u"written on the first"_s), 0);
    QTRY_COMPARE_WITH_TIMEOUT(first.storedTexts(), QStringList{u"written on the first"_s}, 20000);
    // Saved, then written to the folder a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(first.recordFiles().size(), 1, 30000);

    // Half-written, the record stays out; once whole, it is merged at the next look at the folder.
    carry(first, second, first.recordFiles().first());
    QTest::qWait(20000);
    QCOMPARE(second.storedTexts(), QStringList());
    carry(first, second);
    QTRY_COMPARE_WITH_TIMEOUT(second.storedTexts(), QStringList{u"written on the first"_s}, 40000);

    // And back: a clip of the second machine reaches the first, and the merged one is not echoed as new.
    QCOMPARE(second.add(u"written on the second"_s), 0);
    QTRY_COMPARE_WITH_TIMEOUT(second.recordFiles().size(), 2, 30000);
    carry(second, first);
    QTRY_COMPARE_WITH_TIMEOUT(first.storedTexts(), (QStringList{u"written on the first"_s, u"written on the second"_s}),
                              40000);
    QCOMPARE(first.recordFiles().size(), 2);
}

QTEST_GUILESS_MAIN(TestTwoInstancesSync)
#include "TestTwoInstancesSync.moc"

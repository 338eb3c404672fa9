// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Preference.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString clipRecords = u"iCloud.com.quietmill42.Clipnest/com.apple.coredata.cloudkit.zone/CD_CDClipboardItem"_s;

/// The user at the shared display's keyboard.
bool press(const QString& keys)
{
    return QProcess::execute(u"xdotool"_s, {u"key"_s, u"--delay"_s, u"80"_s, keys}) == 0;
}

/// One machine: the program with its own data folders, its own session bus, and its copy of the synced folder.
/// Both share the test's display, so each opens its side window with a shortcut of its own.
struct Machine
{
    /// The side window opens with Ctrl+Alt+`letter`.
    explicit Machine(char letter) : letter(letter), sideWindowKeys(u"ctrl+alt+"_s + QLatin1Char(letter))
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
        // "Keep clip pictures in the sync folder" on.
        QSettings(root.path() + u"/config/com.quietmill42.Clipnest/group.com.quietmill42.Clipnest.conf"_s,
                  QSettings::IniFormat)
            .setValue(u"SharedStore.useCloudDrive"_s, true);
    }

    ~Machine()
    {
        program.reset();
        if (bus && bus->state() != QProcess::NotRunning) {
            bus->terminate();
            if (!bus->waitForFinished(10000))
                bus->kill();
        }
    }

    /// The machine's own bus, then the program on it; true once the program owns its name there.
    bool start()
    {
        bus = std::make_unique<QProcess>();
        bus->start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!bus->waitForReadyRead(10000))
            return false;
        const QString busAddress = QString::fromUtf8(bus->readLine()).trimmed();
        program = std::make_unique<RunningProgram>(root.path(), RunningProgram::Options{.busAddress = busAddress});
        program->setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+"_s + QChar::fromLatin1(letter).toUpper());
        return program->start();
    }

    /// What a script adds through the command line.
    int add(const QString& text) const { return program->run({u"add"_s, text}).status; }

    /// Rows of the saved store file, one line each.
    QStringList stored(const QString& columns) const
    {
        return program->stored(u"select %1 from CDClipboardItem order by string"_s.arg(columns));
    }
    QStringList storedTexts() const { return stored(u"string"_s); }

    /// This program's visible window whose size passes `matches`, or empty.
    template <typename Matches> QString shownWindow(Matches matches) const
    {
        const QString pid = QString::number(program->process().processId());
        for (const QString& window : XUser::output(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, pid})
                                         .split(u'\n', Qt::SkipEmptyParts)) {
            if (matches(XUser::geometry(window).size()))
                return window;
        }
        return {};
    }
    /// As tall as the work area.
    QString shownSideWindow() const
    {
        return shownWindow([](QSize size) { return size.height() > 500; });
    }
    QString shownEditor() const
    {
        return shownWindow([](QSize size) { return size == QSize(480, 600); });
    }

    /// Opens the side window with its shortcut; the newest clip is selected then.
    bool openSideWindow() const
    {
        if (!shownSideWindow().isEmpty() || !press(sideWindowKeys))
            return false;
        if (!QTest::qWaitFor([this] { return !shownSideWindow().isEmpty(); }, 10000))
            return false;
        // The slide and the first load.
        QTest::qWait(600);
        return true;
    }

    /// With the shortcut again, which works wherever the keys are.
    bool closeSideWindow() const
    {
        return press(sideWindowKeys) && QTest::qWaitFor([this] { return shownSideWindow().isEmpty(); }, 10000);
    }

    QStringList recordFiles() const
    {
        return QDir(mirror + u'/' + clipRecords).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    }

    char letter = 0;
    QString sideWindowKeys;
    QTemporaryDir root;
    QString mirror;
    std::unique_ptr<QProcess> bus;
    std::unique_ptr<RunningProgram> program;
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
/// copies between them as a file-sync engine would. The cases run in order, each on what the one before left.
class TestTwoInstancesSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newClipsReachTheOtherMachine();
    void editsReachTheOtherMachine();
    void deletionsReachTheOtherMachine();
    void picturesReachTheOtherMachine();
    void cleanupTestCase();

private:
    std::unique_ptr<Machine> m_first;
    std::unique_ptr<Machine> m_second;
};

void TestTwoInstancesSync::initTestCase()
{
    m_first = std::make_unique<Machine>('v');
    m_second = std::make_unique<Machine>('b');
    QVERIFY(m_first->start());
    QVERIFY(m_second->start());
}

void TestTwoInstancesSync::cleanupTestCase()
{
    m_second.reset();
    m_first.reset();
}

void TestTwoInstancesSync::newClipsReachTheOtherMachine()
{
    Machine& first = *m_first;
    Machine& second = *m_second;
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

void TestTwoInstancesSync::editsReachTheOtherMachine()
{
    Machine& first = *m_first;
    Machine& second = *m_second;
    const QStringList locked{u"written on the first|0"_s, u"written on the second|1"_s};
    const QStringList edited{u"edited on the second|1"_s, u"written on the first|0"_s};
    QCOMPARE(second.stored(u"string, locked"_s),
             (QStringList{u"written on the first|0"_s, u"written on the second|0"_s}));

    // The user locks the newest clip in the first machine's side window; once its record is carried over, the
    // second machine has the clip locked too.
    QVERIFY(first.openSideWindow());
    QVERIFY(press(u"ctrl+l"_s));
    QVERIFY(first.closeSideWindow());
    QTRY_COMPARE_WITH_TIMEOUT(first.stored(u"string, locked"_s), locked, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            carry(first, second);
            return second.stored(u"string, locked"_s) == locked;
        }(),
        40000);

    // On the second machine the user rewrites that clip's text in the editor; the first machine gets the text
    // and keeps the lock.
    QVERIFY(second.openSideWindow());
    QVERIFY(press(u"ctrl+e"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!second.shownEditor().isEmpty(), 10000);
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, second.shownEditor()});
    QTest::qWait(300);
    QVERIFY(press(u"ctrl+a"_s));
    XUser::xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"edited on the second"_s});
    QVERIFY(press(u"ctrl+Return"_s));
    QTRY_VERIFY_WITH_TIMEOUT(second.shownEditor().isEmpty(), 10000);
    if (!second.shownSideWindow().isEmpty())
        QVERIFY(second.closeSideWindow());
    QTRY_COMPARE_WITH_TIMEOUT(second.stored(u"string, locked"_s), edited, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            carry(second, first);
            return first.stored(u"string, locked"_s) == edited;
        }(),
        40000);
    QCOMPARE(first.recordFiles().size(), 2);
}

void TestTwoInstancesSync::deletionsReachTheOtherMachine()
{
    Machine& first = *m_first;
    Machine& second = *m_second;
    // In the second machine's side window the newest clip is the locked one; the user deletes the one below.
    QVERIFY(second.openSideWindow());
    QVERIFY(press(u"Down"_s));
    QVERIFY(press(u"BackSpace"_s));
    QVERIFY(second.closeSideWindow());
    QTRY_COMPARE_WITH_TIMEOUT(second.storedTexts(), QStringList{u"edited on the second"_s}, 20000);

    // Its tombstone reaches the first machine, which deletes the clip too and keeps the other.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            carry(second, first);
            return first.storedTexts() == QStringList{u"edited on the second"_s};
        }(),
        40000);
    QCOMPARE(first.stored(u"string, locked"_s), QStringList{u"edited on the second|1"_s});
}

void TestTwoInstancesSync::picturesReachTheOtherMachine()
{
    Machine& first = *m_first;
    Machine& second = *m_second;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString picture = first.root.path() + u"/red.png"_s;
    QVERIFY(image.save(picture));
    QCOMPARE(first.program->run({u"add"_s, u"--image"_s, picture}).status, 0);

    // The picture is kept in the synced folder, and the clip's record says where inside it.
    const QString pictures = u"contentImageFileUrl from CDClipboardItem where contentImageFileUrl is not null"_s;
    QTRY_COMPARE_WITH_TIMEOUT(first.program->stored(u"select "_s + pictures).size(), 1, 20000);
    const QUrl firstUrl(first.program->stored(u"select "_s + pictures).front());
    QCOMPARE(QFileInfo(firstUrl.toLocalFile()).path(), first.mirror + u"/Images"_s);
    QVERIFY(QFileInfo::exists(firstUrl.toLocalFile()));

    // Carried over, it points at the second machine's own copy of the folder, where the picture arrived.
    const QString expected = QUrl::fromLocalFile(second.mirror + u"/Images/"_s + firstUrl.fileName()).toString();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            carry(first, second);
            return second.program->stored(u"select "_s + pictures) == QStringList{expected};
        }(),
        40000);
    QFile sent(firstUrl.toLocalFile());
    QFile arrived(QUrl(expected).toLocalFile());
    QVERIFY(sent.open(QIODevice::ReadOnly) && arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), sent.readAll());
    QCOMPARE(QImage(arrived.fileName()).size(), QSize(40, 30));
}

QTEST_GUILESS_MAIN(TestTwoInstancesSync)
#include "TestTwoInstancesSync.moc"

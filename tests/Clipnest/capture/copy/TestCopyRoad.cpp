// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/StoredClipSources.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Platform/base/Paths.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Platform/store/Context.h"
#include "support/AssembledProgram.h"
#include "support/ClipboardPeer.h"
#include "support/TestDataFolder.h"
#include "support/XtermPeer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

using Answers = QHash<QByteArray, QByteArray>;

/// The whole capture path on a private X11 display: xclip owns the clipboard while an xterm is the active
/// application, the engine polls, detects and writes, and sqlite3 reads the saved store file.
class TestCopyRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void contentPresentAtStartIsNotStored();
    void storesEachKindWithItsSource_data();
    void storesEachKindWithItsSource();
    void sameTextTwiceMakesOneClip();
    void abaMakesThree();
    void markedAndIgnoredCopiesStoreNothing_data();
    void markedAndIgnoredCopiesStoreNothing();
    void storedClipGoesBackWithWhatWasCopied_data();
    void storedClipGoesBackWithWhatWasCopied();
    void realProgramsCopiesGoBackAsTheyCame_data();
    void realProgramsCopiesGoBackAsTheyCame();
    void fileClipPastesIntoAGtkFileManager();
    void copyIsKeptWithTheSourceTheDisplayNames();
    void clipboardOutlivesItsOwner();
    void ownWriteIsReadBackAtOnce();

private:
    /// xclip takes the clipboard with one target; returns once the poll has looked at it.
    void copy(const QByteArray& target, const QByteArray& data);
    /// One row per line, columns joined with "|", read by the sqlite3 tool from the saved file.
    QStringList rows(const QString& sql) const;
    /// Waits until the saved store holds `count` clips.
    bool waitForClips(int count) const;
    QString file(const QString& name, const QByteArray& contents) const;
    std::optional<ClipboardItem> newestClip() const;
    /// Writes `clip` to the clipboard as the program's copy does; false when it did not within ten seconds.
    bool writeBack(const ClipboardItem& clip) const;
    static QByteArray readClipboard(const QByteArray& target);

    std::unique_ptr<TestDataFolder> m_folder;
    ClipboardPeer m_peer;
    XtermPeer m_xterm;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<TrayIcon> m_trayIcon;
    ClipboardManager* m_manager = nullptr;
    QString m_storeFile;
};

void TestCopyRoad::initTestCase()
{
    m_folder = std::make_unique<TestDataFolder>();
    // The program's own capture path, up to the poll; the tray icon is this test's.
    m_program = AssembledProgram::assemble({.list = false, .setUpStore = false});
    m_manager = m_program->clipboard.get();

    // The user works in an xterm; xclip, which owns the clipboard, has no window of its own.
    QVERIFY(m_xterm.start());
    QVERIFY(m_xterm.activate());

    QVERIFY(m_peer.offer({}, "present at start"));
    QTRY_VERIFY(!Platform::Pasteboard::general().items().isEmpty());

    Preference preference = Store::shared().preference();
    preference.setPreviewsLink(false); // no network here
    Store::shared().setPreference(preference);
    Database::shared().setup(false);
    m_storeFile = QDir(Platform::Paths::dataDir()).filePath(u"Clipnest2.sqlite"_s);
    FrontmostService::shared().start();
    QTRY_VERIFY(FrontmostService::shared().currentApplication().has_value());

    m_trayIcon = std::make_unique<TrayIcon>([] { return Store::shared().preference(); });
    TrayIcon::install(m_trayIcon.get());
    m_trayIcon->update(Store::shared().preference());
    m_manager->start();
    m_manager->tick(); // the first tick only takes the baseline, whenever the timer's first one comes
    m_manager->waitForQueue();
}

void TestCopyRoad::cleanupTestCase()
{
    if (m_manager) {
        m_manager->stop();
        m_manager->waitForQueue();
    }
    m_peer.end();
}

void TestCopyRoad::copy(const QByteArray& target, const QByteArray& data)
{
    QVERIFY(!m_peer.offerTo(Platform::Pasteboard::general(), target, data).isEmpty());
    // Two ticks of the running timer, then whatever they queued.
    QTest::qWait(int(3 * ClipboardManager::pollInterval.count()));
    m_manager->waitForQueue();
}

QStringList TestCopyRoad::rows(const QString& sql) const
{
    QProcess sqlite;
    sqlite.start(u"/usr/bin/sqlite3"_s, {u"-readonly"_s, m_storeFile, sql});
    if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
        return {u"sqlite3 failed: "_s + QString::fromUtf8(sqlite.readAllStandardError())};
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

bool TestCopyRoad::waitForClips(int count) const
{
    const QString query = u"select count(*) from CDClipboardItem"_s;
    return QTest::qWaitFor([&] { return rows(query) == QStringList{QString::number(count)}; }, 10000);
}

QString TestCopyRoad::file(const QString& name, const QByteArray& contents) const
{
    const QString path = QDir(m_folder->root()).filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(contents);
    return path;
}

void TestCopyRoad::contentPresentAtStartIsNotStored()
{
    copy({}, "first copy");
    QVERIFY(waitForClips(1));
    QCOMPARE(rows(u"select string from CDClipboardItem"_s), QStringList{u"first copy"_s});
    QCOMPARE(rows(u"select count(*) from CDClipboardItem where string = 'present at start'"_s), QStringList{u"0"_s});
}

void TestCopyRoad::storesEachKindWithItsSource_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("itemType");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("pbType");

    QTest::newRow("text") << QByteArray("UTF8_STRING") << QByteArray("Plain words, copied.") << u"Text"_s
                          << u"Plain words, copied."_s << u"public.utf8-plain-text"_s;
    QTest::newRow("HTML") << QByteArray("text/html") << QByteArray("<p>Some <b>bold</b> words</p>") << u"Rich Text"_s
                          << QString() << u"public.html"_s;

    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTest::newRow("image") << QByteArray("image/png") << png << u"Image"_s << QString() << u"public.png"_s;

    const QString one = file(u"one file.txt"_s, "12345");
    QTest::newRow("one file") << QByteArray("text/uri-list") << QUrl::fromLocalFile(one).toEncoded() << u"File"_s << one
                              << u"public.file-url"_s;
    QStringList three;
    QByteArray uris;
    for (const QString& name : {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s}) {
        three.append(file(name, "abc"));
        uris += QUrl::fromLocalFile(three.last()).toEncoded() + "\r\n";
    }
    QTest::newRow("three files") << QByteArray("text/uri-list") << uris << u"Multiple Files"_s << three.join(u'\n')
                                 << QString();
}

void TestCopyRoad::storesEachKindWithItsSource()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, data);
    QFETCH(QString, itemType);
    QFETCH(QString, string);
    QFETCH(QString, pbType);
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    copy(target, data);
    QVERIFY(waitForClips(before + 1));
    const QString last = u" from CDClipboardItem order by rowid desc limit 1"_s;
    QCOMPARE(rows(u"select itemType, appName, appBundleId"_s + last), QStringList{itemType + u"|XTerm|debian-xterm"_s});
    QCOMPARE(rows(u"select coalesce(string, '')"_s + last).join(u'\n'), string);
    QCOMPARE(rows(u"select coalesce(pbType, '')"_s + last).join(u'\n'), pbType);
    if (itemType == u"Image"_s)
        QCOMPARE(rows(u"select contentImageWidth, contentImageHeight"_s + last), QStringList{u"64|48"_s});
    if (itemType == u"Rich Text"_s)
        QCOMPARE(rows(u"select cast(contentRichTextData as text)"_s + last), QStringList{QString::fromUtf8(data)});
}

void TestCopyRoad::sameTextTwiceMakesOneClip()
{
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    copy({}, "twice the same");
    copy({}, "twice the same");
    copy({}, "after the repeat");
    QVERIFY(waitForClips(before + 2));
    QCOMPARE(rows(u"select count(*) from CDClipboardItem where string = 'twice the same'"_s), QStringList{u"1"_s});
}

void TestCopyRoad::abaMakesThree()
{
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    copy({}, "copy A");
    copy({}, "copy B");
    copy({}, "copy A");
    QVERIFY(waitForClips(before + 3));
    QCOMPARE(rows(u"select string from CDClipboardItem order by rowid desc limit 3"_s),
             (QStringList{u"copy A"_s, u"copy B"_s, u"copy A"_s}));
}

void TestCopyRoad::markedAndIgnoredCopiesStoreNothing_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ignoresXterm");
    // Each would make a clip of raw data without its rule.
    QTest::newRow("own marker") << QByteArray("com.quietmill42.fromClipnest") << QByteArray("1") << false;
    QTest::newRow("concealed hint") << QByteArray("x-kde-passwordManagerHint") << QByteArray("secret") << false;
    QTest::newRow("ignored application") << QByteArray("UTF8_STRING") << QByteArray("from an ignored app") << true;
}

void TestCopyRoad::markedAndIgnoredCopiesStoreNothing()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, data);
    QFETCH(bool, ignoresXterm);
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    if (ignoresXterm)
        Store::shared().update([](Preference& p) {
            p.ignoreApps = {{QUrl::fromLocalFile(u"/usr/share/applications/debian-xterm.desktop"_s)}};
        });
    copy(target, data);
    Store::shared().update([](Preference& p) { p.ignoreApps.clear(); });
    const QString next = u"the copy after the "_s + QString::fromUtf8(QTest::currentDataTag());
    copy({}, next.toUtf8());
    QVERIFY(waitForClips(before + 1));
    QCOMPARE(rows(u"select string from CDClipboardItem order by rowid desc limit 1"_s), QStringList{next});
}

void TestCopyRoad::storedClipGoesBackWithWhatWasCopied_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("html, from the stored rich text")
        << QByteArray("text/html") << QByteArray("<b>Gr\xc3\xbc\xc3\x9f</b> &amp; <i>back</i>");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTest::newRow("png, from the picture file") << QByteArray("image/png") << png;
}

void TestCopyRoad::storedClipGoesBackWithWhatWasCopied()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, data);
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    copy(target, data);
    QVERIFY(waitForClips(before + 1));
    m_peer.end();

    const std::optional<ClipboardItem> clip = newestClip();
    QVERIFY(clip);
    QVERIFY(writeBack(*clip));
    const QByteArray read = readClipboard(target);
    if (target == "image/png")
        QCOMPARE(QImage::fromData(read, "PNG").convertToFormat(QImage::Format_RGB32),
                 QImage::fromData(data, "PNG").convertToFormat(QImage::Format_RGB32));
    else
        QCOMPARE(read, data);
}

std::optional<ClipboardItem> TestCopyRoad::newestClip() const
{
    std::optional<ClipboardItem> clip;
    const auto context = Database::shared().backgroundContext();
    context->performAndWait([&] {
        Platform::FetchRequest request(StoredClip::entityName);
        request.sortDescriptors = {{u"createdAt"_s, false}};
        request.fetchLimit = 1;
        const auto objects = context->fetch(request);
        if (objects && !objects->empty()) {
            if (auto record = ClipboardItem::fromStored(StoredClip::fromObject(objects->front())))
                clip = *record;
        }
    });
    return clip;
}

bool TestCopyRoad::writeBack(const ClipboardItem& clip) const
{
    // The picture's file is written after the clip; the write back needs it.
    if (const auto* image = clip.itemContent.as<ItemContent::Image>();
        image && !QTest::qWaitFor([&] { return ImageService::shared().imageData(*image).has_value(); }, 10000))
        return false;
    CopyService writer(
        Platform::Pasteboard::general(), [](const QString& text) { return text; },
        storedClipSources(ItemMetaService::shared(), ImageService::shared(), BookmarkService::shared(),
                          Database::shared()));
    bool written = false;
    writer.copy({clip}, [&] { written = true; });
    return QTest::qWaitFor([&] { return written; }, 10000);
}

QByteArray TestCopyRoad::readClipboard(const QByteArray& target)
{
    // xclip asks this process, which owns the clipboard, so the loop has to run while it reads.
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s, u"-t"_s, QString::fromUtf8(target)});
    QSignalSpy finished(&xclip, &QProcess::finished);
    if (!finished.wait(10000))
        return "<no answer>";
    return xclip.readAllStandardOutput();
}

void TestCopyRoad::realProgramsCopiesGoBackAsTheyCame_data()
{
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("itemType");
    QTest::addColumn<QString>("string");
    // What the written clipboard must answer for each of these targets, exactly.
    QTest::addColumn<Answers>("answers");
    const auto recorded = [](const QString& recording, const QString& file) {
        QFile in(QStringLiteral(CLIPNEST_RECORDED_DIR) + u'/' + recording + u'/' + file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    };

    // Its HTML was offered empty beside the picture, and Firefox's editor pasted that nothing.
    QTest::newRow("Firefox image") << u"firefox-image"_s << u"Image"_s << QString() << Answers{};
    // Its HTML was answered with the RTF, which HTML-first editors showed as RTF source.
    QTest::newRow("LibreOffice Writer rich text") << u"writer-rich-text"_s << u"Rich Text"_s << u"Bold and plain"_s
                                                  << Answers{{"text/rtf", recorded(u"writer-rich-text"_s, u"rtf"_s)},
                                                             {"text/html", recorded(u"writer-rich-text"_s, u"html"_s)},
                                                             {"UTF8_STRING", "Bold and plain"}};
    // Its list ends in a NUL, which cost the last file; GTK file managers paste from their own target.
    const QByteArray folder = QUrl::fromLocalFile(QDir(m_folder->root()).filePath(u"files"_s)).toEncoded();
    const QByteArray uris = folder + "/first%20file.txt\r\n" + folder + "/second.txt\r\n";
    QTest::newRow("PCManFM two files") << u"pcmanfm-two-files"_s << u"Multiple Files"_s << QString()
                                       << Answers{{"text/uri-list", uris},
                                                  {"x-special/gnome-copied-files",
                                                   "copy\n" + folder + "/first%20file.txt\n" + folder + "/second.txt"},
                                                  {"application/x-kde-cutselection", "0"}};
}

void TestCopyRoad::realProgramsCopiesGoBackAsTheyCame()
{
    QFETCH(QString, recording);
    QFETCH(QString, itemType);
    QFETCH(QString, string);
    QFETCH(Answers, answers);
    const QString files = QDir(m_folder->root()).filePath(u"files"_s);
    QVERIFY(QDir().mkpath(files));
    file(u"files/first file.txt"_s, "one\n");
    file(u"files/second.txt"_s, "two\n");

    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    ClipboardPeer owner;
    QVERIFY(owner.replay(recording, "file:///tmp/i50rec/files", QUrl::fromLocalFile(files).toEncoded()));
    QVERIFY(waitForClips(before + 1));
    const QString last = u" from CDClipboardItem order by rowid desc limit 1"_s;
    QCOMPARE(rows(u"select itemType"_s + last), QStringList{itemType});
    if (!string.isEmpty())
        QCOMPARE(rows(u"select string"_s + last), QStringList{string});
    owner.end();

    const std::optional<ClipboardItem> clip = newestClip();
    QVERIFY(clip);
    if (itemType == u"Multiple Files"_s)
        QCOMPARE(clip->itemContent.as<ItemContent::MultipleFiles>()->urls.size(), 2);
    QVERIFY(writeBack(*clip));

    // Every target offered has bytes behind it: a reader takes the first it prefers, empty or not.
    const QList<QByteArray> offered = readClipboard("TARGETS").split('\n');
    for (const QByteArray& target : offered) {
        if (target.isEmpty() || target == "TARGETS" || target == "TIMESTAMP" || target == "MULTIPLE" ||
            target == "SAVE_TARGETS")
            continue;
        QVERIFY2(!readClipboard(target).isEmpty(), target.constData());
    }
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        QVERIFY2(offered.contains(it.key()), it.key().constData());
        QCOMPARE(readClipboard(it.key()), it.value());
    }
    if (itemType == u"Image"_s)
        QCOMPARE(QImage::fromData(readClipboard("image/png"), "PNG").size(), QSize(120, 80));
}

void TestCopyRoad::fileClipPastesIntoAGtkFileManager()
{
    const QString files = QDir(m_folder->root()).filePath(u"to paste"_s);
    const QString target = QDir(m_folder->root()).filePath(u"pasted here"_s);
    QVERIFY(QDir().mkpath(files) && QDir().mkpath(target));
    file(u"to paste/first file.txt"_s, "one\n");
    file(u"to paste/second.txt"_s, "two\n");
    const int before = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    // Copied where only a URI list is offered, so no file manager's own target is kept with the clip.
    const QByteArray folder = QUrl::fromLocalFile(files).toEncoded();
    copy("text/uri-list", folder + "/first%20file.txt\r\n" + folder + "/second.txt\r\n");
    QVERIFY(waitForClips(before + 1));
    m_peer.end();
    const std::optional<ClipboardItem> clip = newestClip();
    QVERIFY(clip && clip->itemContent.as<ItemContent::MultipleFiles>());
    QVERIFY(writeBack(*clip));

    // Thunar pastes from x-special/gnome-copied-files alone; the loop runs while it reads this process's clipboard.
    QProcess thunar;
    thunar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    thunar.setStandardOutputFile(QProcess::nullDevice());
    thunar.start(u"/usr/bin/thunar"_s, {target});
    QVERIFY(thunar.waitForStarted(5000));
    const auto endThunar = qScopeGuard([&] {
        thunar.kill();
        thunar.waitForFinished(5000);
    });
    QProcess search;
    search.start(u"/usr/bin/xdotool"_s, {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--class"_s, u"Thunar"_s});
    QSignalSpy found(&search, &QProcess::finished);
    QVERIFY(found.wait(20000));
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    QVERIFY(!window.isEmpty());
    QProcess keys;
    keys.start(u"/usr/bin/xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window, u"key"_s, u"ctrl+v"_s});
    QSignalSpy typed(&keys, &QProcess::finished);
    QVERIFY(typed.wait(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(target).filePath(u"second.txt"_s)), 15000);
    QTRY_VERIFY(QFile::exists(QDir(target).filePath(u"first file.txt"_s)));
    // A copy, not a move.
    QVERIFY(QFile::exists(QDir(files).filePath(u"first file.txt"_s)));
    QVERIFY(m_xterm.activate());
}

void TestCopyRoad::copyIsKeptWithTheSourceTheDisplayNames()
{
    const QString last = u"select string, appName from CDClipboardItem order by rowid desc limit 1"_s;
    int count = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();

    // The owner's window names no program, a window it points to does: that window's class is the source.
    for (const auto& [option, name] : {std::pair{u"--leader"_s, u"LeaderPeer"_s},
                                       {u"--group"_s, u"GroupPeer"_s},
                                       {u"--transient"_s, u"TransientPeer"_s}}) {
        ClipboardPeer owner;
        const QString text = u"from a window named by "_s + option;
        QVERIFY(owner.own({u"-t"_s, u"UTF8_STRING"_s, text, option, name.toLower() + u',' + name}));
        QVERIFY(waitForClips(++count));
        QCOMPARE(rows(last), QStringList{text + u'|' + name});
    }

    // An Xt window has no process id and no desktop entry; its class names it, and xclip's copy is kept.
    QProcess xaw;
    xaw.setStandardErrorFile(QProcess::nullDevice());
    xaw.start(u"/usr/bin/xlogo"_s, {});
    QVERIFY(xaw.waitForStarted(5000));
    QProcess search;
    search.start(u"/usr/bin/xdotool"_s, {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--class"_s, u"XLogo"_s});
    QVERIFY(search.waitForFinished(10000));
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    QVERIFY(!window.isEmpty());
    QCOMPARE(QProcess::execute(u"/usr/bin/xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window}), 0);
    QTRY_COMPARE(FrontmostService::shared().frontmostApp().value_or(Platform::RunningApplication()).localizedName,
                 u"XLogo"_s);
    copy({}, "from beside an Xt window");
    QVERIFY(waitForClips(++count));
    QCOMPARE(rows(last), QStringList{u"from beside an Xt window|XLogo"_s});

    // A window activated before it is fully named (LibreOffice's, as it starts) is named by what it says at the
    // copy: first with no name at all, then with another one.
    const auto setClass = [&](const QString& name) {
        return QProcess::execute(u"/usr/bin/xdotool"_s,
                                 {u"set_window"_s, u"--classname"_s, name.toLower(), u"--class"_s, name, window});
    };
    for (const QString& early : {QString(), u"EarlyLogo"_s}) {
        QVERIFY(m_xterm.activate());
        QTRY_COMPARE(FrontmostService::shared().frontmostApp().value_or(Platform::RunningApplication()).localizedName,
                     u"XTerm"_s);
        if (early.isEmpty())
            QCOMPARE(QProcess::execute(u"/usr/bin/xprop"_s, {u"-id"_s, window, u"-remove"_s, u"WM_CLASS"_s}), 0);
        else
            QCOMPARE(setClass(early), 0);
        QCOMPARE(QProcess::execute(u"/usr/bin/xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window}), 0);
        QTRY_COMPARE(FrontmostService::shared().frontmostApp().value_or(Platform::RunningApplication()).localizedName,
                     early);
        QCOMPARE(setClass(u"LateLogo"_s), 0);
        const QString text = u"from a window named late, first named '"_s + early + u"'"_s;
        copy({}, text.toUtf8());
        QVERIFY(waitForClips(++count));
        QCOMPARE(rows(last), QStringList{text + u"|LateLogo"_s});
    }
    xaw.kill();
    xaw.waitForFinished(5000);
    QVERIFY(m_xterm.activate());
}

void TestCopyRoad::clipboardOutlivesItsOwner()
{
    const int count = rows(u"select count(*) from CDClipboardItem"_s).value(0).toInt();
    ClipboardPeer owner;
    QVERIFY(owner.own({u"-t"_s, u"UTF8_STRING"_s, u"outlives its owner"_s, u"--exit-after"_s, u"1500"_s}));
    QVERIFY(waitForClips(count + 1));
    // The leaving owner asks the clipboard manager to save, and hears that it has.
    QTRY_VERIFY_WITH_TIMEOUT(owner.hasExited(), 10000);
    QCOMPARE(owner.lastLine(), "saved"_ba);

    // This process owns the clipboard now, so the loop runs while xclip reads it.
    const auto read = [] {
        QProcess xclip;
        xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s});
        QSignalSpy finished(&xclip, &QProcess::finished);
        if (!finished.wait(10000))
            return QByteArray("<no answer>");
        return xclip.readAllStandardOutput();
    };
    QTRY_COMPARE_WITH_TIMEOUT(read(), "outlives its owner"_ba, 10000);
    // Read here too, on the thread that answers for this process: from memory, not through the display.
    QCOMPARE(Platform::Pasteboard::general().plainText(), u"outlives its owner"_s);
    // Taking it over is no new copy.
    QTest::qWait(3 * int(ClipboardManager::pollInterval.count()));
    m_manager->waitForQueue();
    QCOMPARE(rows(u"select count(*) from CDClipboardItem"_s), QStringList{QString::number(count + 1)});

    // A takeover never replaces a newer owner's contents, even one whose change has not been seen yet.
    copy({}, "a newer owner");
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::general();
    const auto item = Platform::PasteboardItem::withData({{Platform::PasteboardType::string(), "taken over"_ba}});
    QVERIFY(!pasteboard.takeOver({item}, pasteboard.changeCount()));
    QVERIFY(!pasteboard.takeOver({item}, pasteboard.changeCount() - 1));
    QCOMPARE(read(), "a newer owner"_ba);
}

void TestCopyRoad::ownWriteIsReadBackAtOnce()
{
    // Read on the main thread before the watcher may have heard of the write: through the server, that read
    // would wait on this very thread and come back empty.
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::general();
    for (int i = 0; i < 20; ++i) {
        const QByteArray text = "written " + QByteArray::number(i);
        pasteboard.write({Platform::PasteboardItem::withData({{Platform::PasteboardType::string(), text}})});
        QCOMPARE(pasteboard.plainText(), std::optional<QString>(QString::fromUtf8(text)));
    }
}

QTEST_MAIN(TestCopyRoad)
#include "TestCopyRoad.moc"

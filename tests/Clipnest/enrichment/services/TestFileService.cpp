// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/DesktopEntry.h"
#include "Clipnest/enrichment/FileService.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::DesktopEntry;
using Clipnest::FileService;

namespace
{

/// Records what the service asks of the desktop instead of opening windows on it.
struct RecordingDesktop
{
    // One entry for each request, in order. The tests compare the whole list, so an extra request
    // fails just as a missing one does.
    QStringList calls;
    QMap<QUrl, QUrl> bookmarks;

    // The callbacks hold a pointer to this recorder, so it must outlive the service and stay where
    // it is. They report success, so the service sees no failed launch.
    FileService::Desktop desktop()
    {
        FileService::Desktop desktop;
        desktop.openUrl = [this](const QUrl& url) {
            calls.append(u"open "_s + url.toString());
            return true;
        };
        desktop.startProgram = [this](const QString& program, const QStringList& arguments) {
            calls.append(u"start "_s + QFileInfo(program).fileName() + u' ' + arguments.join(u'|'));
            return true;
        };
        desktop.revealFile = [this](const QUrl& url) {
            calls.append(u"reveal "_s + url.toString());
            return true;
        };
        desktop.resolveBookmark = [this](const QUrl& url) -> std::optional<QUrl> {
            // Asked first because value() gives an empty QUrl for an unknown key, which would look
            // like a resolved bookmark.
            if (!bookmarks.contains(url))
                return std::nullopt;
            return bookmarks.value(url);
        };
        return desktop;
    }
};

QUrl writeFile(const QString& path, const QByteArray& contents, bool isExecutable = false)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    file.close();
    if (isExecutable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return QUrl::fromLocalFile(path);
}

} // namespace

// Runs FileService against a RecordingDesktop, so a test can compare what would have been opened,
// started or revealed while nothing really is. Files are real and lie in a TestDataFolder, since
// the service decides by what is on disk. The Exec line tests need no desktop and go straight to
// DesktopEntry.
class TestFileService : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyWhatShouldOpen();
    void opensWithAnApplicationThroughItsArgumentVector();
    void revealsOnlyExistingFiles();
    void splitsExecLines_data();
    void splitsExecLines();
};

// Twelve calls leave seven records. Web links and plain files are opened; the program, the
// launcher and the folder are revealed; the missing file, the text that is no URL and the other
// schemes leave no trace.
void TestFileService::opensOnlyWhatShouldOpen()
{
    TestDataFolder folder;
    RecordingDesktop recorder;
    const FileService service(recorder.desktop());
    const QUrl document = writeFile(folder.root() + u"/letter.txt"_s, "hello");
    const QUrl program = writeFile(folder.root() + u"/tool"_s, "#!/bin/sh\necho no\n", true);
    // Written without the execute bit, so the permissions alone would not tell it from a document.
    const QUrl launcher = writeFile(folder.root() + u"/evil.desktop"_s, "[Desktop Entry]\nExec=rm -rf ~\n");
    const QUrl moved = writeFile(folder.root() + u"/moved.txt"_s, "here now");
    // old.txt is never created. Opening it can succeed only by way of the bookmark, which leads to
    // moved.txt.
    recorder.bookmarks.insert(QUrl::fromLocalFile(folder.root() + u"/old.txt"_s), moved);

    service.open(QUrl(u"https://example.org/a?b=c"_s));
    service.open(document);
    service.open(QUrl::fromLocalFile(folder.root() + u"/missing.txt"_s));
    service.open(program);
    service.open(launcher);
    service.open(QUrl::fromLocalFile(folder.root() + u"/old.txt"_s));
    service.open(QUrl(u"not a url"_s));
    // Only web links go to the desktop: any other scheme could start a handler program.
    service.open(QUrl(u"HTTP://example.org/upper"_s));
    service.open(QUrl(u"ftp://example.org/file"_s));
    service.open(QUrl(u"javascript:alert(1)"_s));
    service.open(QUrl(u"smb://server/share"_s));
    // A folder is no regular file: the file manager shows it.
    QVERIFY(QDir(folder.root()).mkdir(u"folder"_s));
    const QUrl directory = QUrl::fromLocalFile(folder.root() + u"/folder"_s);
    service.open(directory);

    QCOMPARE(recorder.calls, (QStringList{
                                 u"open https://example.org/a?b=c"_s,
                                 u"open "_s + document.toString(),
                                 u"reveal "_s + program.toString(),
                                 u"reveal "_s + launcher.toString(),
                                 u"open "_s + moved.toString(),
                                 u"open http://example.org/upper"_s,
                                 u"reveal "_s + directory.toString(),
                             }));
}

void TestFileService::opensWithAnApplicationThroughItsArgumentVector()
{
    TestDataFolder folder;
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(QDir().mkpath(applications));
    // The name of this file without its suffix is the id that openWith() is given. The program
    // "true" has to be one that exists, but it is only recorded here, not run.
    writeFile(applications + u"/test-browser.desktop"_s,
              "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=true --new-tab %u\n");
    RecordingDesktop recorder;
    const FileService service(recorder.desktop());
    // The characters after x mean something to a shell. They must reach the program inside a
    // single argument.
    const QUrl link(u"https://example.org/x;$(reboot)"_s);
    service.openWith(link, u"test-browser"_s);
    // An application that is not installed falls back to opening the link the ordinary way, and so
    // does the id below that tries to climb out of the applications folder.
    service.openWith(link, u"not-installed-browser"_s);
    service.openWith(link, u"../../escape"_s);
    // This scheme is neither started nor opened, even though the application is installed.
    service.openWith(QUrl(u"file-handler:run"_s), u"test-browser"_s);
    // Files go the way of open(): only when they exist, and a launcher is shown rather than handed on.
    const QUrl page = writeFile(folder.root() + u"/page.html"_s, "<p>hi</p>");
    const QUrl launcher = writeFile(folder.root() + u"/run.desktop"_s, "[Desktop Entry]\nExec=reboot\n");
    service.openWith(page, u"test-browser"_s);
    service.openWith(QUrl::fromLocalFile(folder.root() + u"/missing.html"_s), u"test-browser"_s);
    service.openWith(launcher, u"not-installed-browser"_s);
    QCOMPARE(recorder.calls, (QStringList{
                                 u"start true --new-tab|"_s + link.toString(QUrl::FullyEncoded),
                                 u"open "_s + link.toString(),
                                 u"open "_s + link.toString(),
                                 u"start true --new-tab|"_s + page.toString(QUrl::FullyEncoded),
                                 u"reveal "_s + launcher.toString(),
                             }));
    // Removed so that a later test does not find test-browser installed.
    QFile::remove(applications + u"/test-browser.desktop"_s);
}

// The missing file and the web address leave no record, so the list has exactly one entry.
void TestFileService::revealsOnlyExistingFiles()
{
    TestDataFolder folder;
    RecordingDesktop recorder;
    const FileService service(recorder.desktop());
    const QUrl file = writeFile(folder.root() + u"/shown.txt"_s, "x");
    service.revealInFinder(file);
    service.revealInFinder(QUrl::fromLocalFile(folder.root() + u"/missing.txt"_s));
    service.revealInFinder(QUrl(u"https://example.org/"_s));
    QCOMPARE(recorder.calls, QStringList{u"reveal "_s + file.toString()});
}

void TestFileService::splitsExecLines_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("expected"); // empty: none
    const QStringList two{u"file:///tmp/a b.txt"_s, u"file:///tmp/c.txt"_s};
    // %F becomes one argument for each URL, given as a local path. The space in "a b.txt" does not
    // split it.
    QTest::newRow("file list as paths") << u"editor --wait %F"_s << two
                                        << QStringList{u"editor"_s, u"--wait"_s, u"/tmp/a b.txt"_s, u"/tmp/c.txt"_s};
    // %u takes only the first of the two URLs and keeps it a URL, so the space appears as %20.
    QTest::newRow("one URL") << u"viewer %u"_s << two << QStringList{u"viewer"_s, u"file:///tmp/a%20b.txt"_s};
    // The raw string keeps the quotes and backslashes as they would stand in the file. Quoting
    // holds "/opt/My App/run" together and is then dropped, while \" inside it becomes a plain
    // quote.
    QTest::newRow("quoted program and escaped quote")
        << uR"("/opt/My App/run" "--title=\"x\"" %f)"_s << QStringList{u"file:///tmp/c.txt"_s}
        << QStringList{u"/opt/My App/run"_s, u"--title=\"x\""_s, u"/tmp/c.txt"_s};
    QTest::newRow("no field code: the URL goes last")
        << u"app"_s << QStringList{u"https://example.org/"_s} << QStringList{u"app"_s, u"https://example.org/"_s};
    // %% turns into a single percent sign, and %d vanishes without leaving an empty argument
    // behind.
    QTest::newRow("percent kept, deprecated code dropped")
        << u"app --rate=50%% %d %u"_s << QStringList{u"https://e.org/"_s}
        << QStringList{u"app"_s, u"--rate=50%"_s, u"https://e.org/"_s};
    QTest::newRow("shell text is one argument, never run")
        << u"app %u"_s << QStringList{u"https://e.org/;rm -rf ~"_s}
        << QStringList{u"app"_s, QUrl(u"https://e.org/;rm -rf ~"_s).toString(QUrl::FullyEncoded)};
    QTest::newRow("unbalanced quote") << u"app \"broken %u"_s << QStringList{u"https://e.org/"_s} << QStringList();
}

void TestFileService::splitsExecLines()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, expected);
    // The line is put into a whole entry, so it passes through parse() as well as command(). Even
    // the unbalanced quote must parse: that row fails only when the command is built.
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nName=App\nExec=" + exec.toUtf8() + "\n");
    QVERIFY(entry);
    QList<QUrl> list;
    for (const QString& url : urls)
        list.append(QUrl(url));
    const std::optional<QStringList> command = entry->command(list);
    // No command becomes an empty list, which is what the unbalanced row expects.
    QCOMPARE(command.value_or(QStringList()), expected);
}

QTEST_GUILESS_MAIN(TestFileService)
#include "TestFileService.moc"

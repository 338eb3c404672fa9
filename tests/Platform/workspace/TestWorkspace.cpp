// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/workspace/ApplicationIdentity.h"
#include "Platform/workspace/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Platform::DesktopEntry;
namespace ApplicationIdentity = Platform::ApplicationIdentity;

// Checks how the program is taken from an Exec line, which desktop entries are accepted, and how
// different paths to one application lead to the same identity. Entries, programs and links are
// created in temporary folders, so the results do not depend on what is installed, apart from the
// Exec rows that look up sh.
class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void findsTheProgramOfAnExecLine_data();
    void findsTheProgramOfAnExecLine();
    void readsOnlyShownApplicationEntries();
    void namesOneApplicationByOneIdentity();
};

void TestWorkspace::findsTheProgramOfAnExecLine_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("program");
    // The expected path is worked out on the running system, because /bin or sh itself may be a
    // symbolic link.
    QTest::newRow("a name on PATH") << u"sh -c true"_s << QFileInfo(u"/bin/sh"_s).canonicalFilePath();
    // The quotes keep the blank inside the path, and the %F placeholder is not part of the
    // program.
    QTest::newRow("a quoted path with a blank") << u"\"/opt/My App/run\" %F"_s << u"/opt/My App/run"_s;
    // env and its two assignments are passed over, so the program is the fourth word.
    QTest::newRow("through env") << u"env LANG=C GDK_BACKEND=x11 sh"_s << QFileInfo(u"/bin/sh"_s).canonicalFilePath();
    QTest::newRow("nothing") << u"  "_s << QString();
}

void TestWorkspace::findsTheProgramOfAnExecLine()
{
    QFETCH(QString, exec);
    QFETCH(QString, program);
    QCOMPARE(DesktopEntry::programOfExec(exec), program);
}

void TestWorkspace::readsOnlyShownApplicationEntries()
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its text is on disk before an entry is read.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The doubled backslash puts \s into the file, the desktop entry escape for a blank. The
    // second group has a Name too, which must not replace the first.
    write(u"app.desktop"_s, "[Desktop Entry]\nType=Application\nName=App\\sOne\nExec=sh\nStartupWMClass=AppOne\n"
                            "[Desktop Action new]\nName=Not this one\n");
    write(u"hidden.desktop"_s, "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    write(u"link.desktop"_s, "[Desktop Entry]\nType=Link\nName=A link\n");

    const std::optional<DesktopEntry> app = DesktopEntry::read(dir.filePath(u"app.desktop"_s), u"app"_s);
    QVERIFY(app);
    QCOMPARE(app->name, u"App One"_s);
    QCOMPARE(app->startupWmClass, u"AppOne"_s);
    // Hidden entries, entries of another type and absent files all give the same result: no value.
    QCOMPARE(DesktopEntry::read(dir.filePath(u"hidden.desktop"_s), u"hidden"_s), std::nullopt);
    QCOMPARE(DesktopEntry::read(dir.filePath(u"link.desktop"_s), u"link"_s), std::nullopt);
    QCOMPARE(DesktopEntry::read(dir.filePath(u"absent.desktop"_s), u"absent"_s), std::nullopt);
}

void TestWorkspace::namesOneApplicationByOneIdentity()
{
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"user/applications/kde"_s);
    QDir(root.path()).mkpath(u"system/applications"_s);
    QDir(root.path()).mkpath(u"bin"_s);
    QFile(root.filePath(u"bin/tool"_s)).open(QIODevice::WriteOnly);
    QFile::link(root.filePath(u"bin/tool"_s), root.filePath(u"bin/tool-link"_s));
    const QStringList dirs = {root.filePath(u"user/applications"_s), root.filePath(u"system/applications"_s)};
    const auto identity = [&](const QString& path) { return ApplicationIdentity::of(QUrl::fromLocalFile(path), dirs); };

    // A folder below applications becomes a prefix joined with a dash, so kde/editor.desktop gives
    // kde-editor. The entry is never created, so the path alone decides.
    QCOMPARE(identity(root.filePath(u"user/applications/kde/editor.desktop"_s)), u"kde-editor"_s);
    // Both files have the same path relative to their own applications folder, so a user's copy
    // counts as the same application as the system's.
    QCOMPARE(identity(root.filePath(u"user/applications/viewer.desktop"_s)),
             identity(root.filePath(u"system/applications/viewer.desktop"_s)));
    // Outside the given folders only the file name without its suffix is left.
    QCOMPARE(identity(root.filePath(u"elsewhere/viewer.desktop"_s)), u"viewer"_s);
    // The temporary folder may itself be reached through a link, so the expected path is resolved
    // too.
    const QString tool = QFileInfo(root.filePath(u"bin/tool"_s)).canonicalFilePath();
    QCOMPARE(identity(root.filePath(u"bin/tool-link"_s)), tool);
    QCOMPARE(identity(root.filePath(u"bin/../bin//tool"_s)), tool);
    // An address that is not a local file has no path to resolve and stays as it is.
    QCOMPARE(ApplicationIdentity::of(QUrl(u"https://example.org/app"_s), dirs), u"https://example.org/app"_s);
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "TestWorkspace.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/PreferencePanes.h"
#include "Toolcrate/foundation/Url.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Url = Toolcrate::Url;
namespace PreferencePanes = Toolcrate::PreferencePanes;
using PreferencePanes::Pane;

// Exercises helpers that answer questions about URLs and one that finds the settings program for a
// desktop. Only the file questions touch the disk, in a temporary data folder; the other cases
// work on plain text and paths that are never created. Where inputs form a table, a `_data` slot
// supplies the rows and the slot of the same name runs once for each.
class TestUrl : public QObject
{
    Q_OBJECT

private slots:
    void answersFileQuestions();
    void tellsImagesByExtension_data();
    void tellsImagesByExtension();
    void dropsOnlyTheLastExtension_data();
    void dropsOnlyTheLastExtension();
    void hashesTheFullText();
    void findsDesktopSettingsPages_data();
    void findsDesktopSettingsPages();
};

void TestUrl::answersFileQuestions()
{
    TestDataFolder folder;
    const QString file = folder.root() + u"/note.txt"_s;
    // Opening for writing creates the empty file, and the temporary QFile closes it again at the
    // end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    const QUrl fileUrl = QUrl::fromLocalFile(file);
    const QUrl folderUrl = QUrl::fromLocalFile(folder.root());
    const QUrl missing = QUrl::fromLocalFile(folder.root() + u"/missing"_s);

    QVERIFY(Url::fileExists(fileUrl));
    // A folder counts as existing too; isDirectory() is what tells the two apart.
    QVERIFY(Url::fileExists(folderUrl));
    QVERIFY(!Url::fileExists(missing));
    QVERIFY(!Url::isDirectory(fileUrl));
    QVERIFY(Url::isDirectory(folderUrl));
    // A path that doesn't exist is no directory, rather than an error.
    QVERIFY(!Url::isDirectory(missing));
}

void TestUrl::tellsImagesByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isImage");
    QTest::newRow("png") << u"/tmp/a.png"_s << true;
    // The extension is matched regardless of case.
    QTest::newRow("jpg, upper case") << u"/tmp/a.JPG"_s << true;
    QTest::newRow("txt") << u"/tmp/a.txt"_s << false;
    // Here "png" is the whole file name. Without a dot it is no extension, so matching the end of
    // the path alone would be wrong.
    QTest::newRow("no extension") << u"/tmp/png"_s << false;
}

void TestUrl::tellsImagesByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, isImage);
    QCOMPARE(Url::isImage(QUrl::fromLocalFile(name)), isImage);
}

void TestUrl::dropsOnlyTheLastExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one extension") << u"/tmp/photo.png"_s << u"photo"_s;
    // Only the part after the last dot goes: "archive.tar.gz" becomes "archive.tar", not
    // "archive".
    QTest::newRow("two extensions") << u"/tmp/archive.tar.gz"_s << u"archive.tar"_s;
    QTest::newRow("no extension") << u"/tmp/README"_s << u"README"_s;
    // A leading dot starts a hidden file's name, not an extension. Cutting at the last dot without
    // this exception would leave an empty name.
    QTest::newRow("hidden file") << u"/tmp/.profile"_s << u".profile"_s;
}

void TestUrl::dropsOnlyTheLastExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(Url::nameWithoutExtension(QUrl::fromLocalFile(path)), expected);
}

void TestUrl::hashesTheFullText()
{
    const QUrl url(u"https://example.org/"_s);
    // The digest is expected as 64 hex digits in lower case; the comparison is case-sensitive.
    QCOMPARE(Url::sha256(url), u"8198d1bac40a1033653a78e48800cefc9e6b974ff075c66e5548b5c1e145a2b0"_s);
    // A separately built but equal URL has to give the same digest, so it depends on the text and
    // not on the object.
    QCOMPARE(Url::sha256(QUrl(u"https://example.org/"_s)), Url::sha256(url));
}

void TestUrl::findsDesktopSettingsPages_data()
{
    // The pane travels through the table as an int and is cast back to Pane in the test.
    QTest::addColumn<int>("pane");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("program"); // empty: no page
    QTest::addColumn<QStringList>("arguments");
    // The desktop text may be a colon-separated list: GNOME has to be found although "ubuntu"
    // comes first.
    QTest::newRow("GNOME accessibility") << int(Pane::accessibility) << u"ubuntu:GNOME"_s << u"gnome-control-center"_s
                                         << QStringList{u"universal-access"_s};
    QTest::newRow("Plasma accessibility")
        << int(Pane::accessibility) << u"KDE"_s << u"systemsettings"_s << QStringList{u"kcm_access"_s};
    // The desktop is one that has an accessibility page, so the empty result comes from the pane
    // and not from an unknown desktop.
    QTest::newRow("X11 asks no screen-capture permission")
        << int(Pane::screenCapture) << u"GNOME"_s << QString() << QStringList();
    QTest::newRow("no clipboard permission either") << int(Pane::pasteboard) << u"KDE"_s << QString() << QStringList();
    QTest::newRow("unknown desktop") << int(Pane::accessibility) << u"openbox"_s << QString() << QStringList();
}

void TestUrl::findsDesktopSettingsPages()
{
    QFETCH(int, pane);
    QFETCH(QString, desktop);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const auto command = PreferencePanes::command(Pane(pane), desktop);
    // An empty program means that no command is expected. Returning here keeps the checks below
    // from dereferencing an empty optional.
    if (program.isEmpty()) {
        QVERIFY(!command);
        return;
    }
    QVERIFY(command);
    QCOMPARE(command->program, program);
    QCOMPARE(command->arguments, arguments);
}

QTEST_GUILESS_MAIN(TestUrl)
#include "TestUrl.moc"

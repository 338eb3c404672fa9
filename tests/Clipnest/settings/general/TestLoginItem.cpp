// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/LoginItem.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::LoginItem;

// Checks how a login item writes, reads and removes its autostart entry, how the program path is
// quoted in the Exec line, and which executable is chosen for it. Tests that need files work
// inside a TestDataFolder, so the user's own autostart folder is not involved. The quoting cases
// only look at the text returned by entry() and write nothing.
class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void entryAppearsAndGoes();
    void quotesTheProgramPath_data();
    void quotesTheProgramPath();
    void runsTheCommandBesideOrInstalled_data();
    void runsTheCommandBesideOrInstalled();
};

void TestLoginItem::entryAppearsAndGoes()
{
    TestDataFolder folder;
    const QString autostart = folder.root() + u"/config/autostart"_s;
    LoginItem item(autostart, u"/opt/clipnest/bin/clipnest"_s);
    QVERIFY(!item.isEnabled());
    // Switching off what is not there succeeds and writes nothing.
    QVERIFY(item.setEnabled(false));
    QVERIFY(!QDir(autostart).exists());

    QVERIFY(item.setEnabled(true));
    QVERIFY(item.isEnabled());
    QCOMPARE(item.filePath(), autostart + u"/com.quietmill42.Clipnest.desktop"_s);
    QFile file(item.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The newlines on both sides in the next two checks pin whole lines, so a key with a longer
    // name or extra text after the value would not match.
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
    QVERIFY(text.contains("\nType=Application\n"));
    QVERIFY(text.contains("\nExec=\"/opt/clipnest/bin/clipnest\"\n"));
    file.close();

    // A desktop that switches the entry off in place is believed.
    QVERIFY(file.open(QIODevice::Append));
    file.write("Hidden=true\n");
    file.close();
    QVERIFY(!item.isEnabled());

    QVERIFY(item.setEnabled(false));
    QVERIFY(!QFile::exists(item.filePath()));
    QVERIFY(!item.isEnabled());

    // A folder that cannot be made leaves the item off and says so.
    QFile blocker(folder.root() + u"/blocker"_s);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LoginItem blocked(blocker.fileName() + u"/autostart"_s, u"/usr/bin/clipnest"_s);
    QVERIFY(!blocked.setEnabled(true));
    QVERIFY(!blocked.isEnabled());
}

void TestLoginItem::quotesTheProgramPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("exec");
    QTest::newRow("plain") << u"/usr/bin/clipnest"_s << QByteArray(R"(Exec="/usr/bin/clipnest")");
    QTest::newRow("a blank stays inside the quotes")
        << u"/home/a b/clipnest"_s << QByteArray(R"(Exec="/home/a b/clipnest")");
    // A single percent sign would start a field code in an Exec line, so a literal one is written
    // twice.
    QTest::newRow("a percent sign is doubled")
        << u"/opt/100%/clipnest"_s << QByteArray(R"(Exec="/opt/100%%/clipnest")");
    // Two layers of escaping apply: quoting turns $ into \$, and the string value then doubles the
    // backslash, giving \\$. By the same steps one backslash becomes two and then four.
    QTest::newRow("a dollar sign cannot expand")
        << u"/opt/$HOME/clipnest"_s << QByteArray(R"(Exec="/opt/\\$HOME/clipnest")");
    QTest::newRow("a quote cannot end the argument")
        << u"/opt/a\"b/clipnest"_s << QByteArray(R"(Exec="/opt/a\\"b/clipnest")");
    QTest::newRow("a backslash is a backslash")
        << u"/opt/a\\b/clipnest"_s << QByteArray(R"(Exec="/opt/a\\\\b/clipnest")");
}

void TestLoginItem::quotesTheProgramPath()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, exec);
    const QList<QByteArray> lines = LoginItem::entry(program).split('\n');
    QVERIFY2(lines.contains(exec), LoginItem::entry(program).constData());
}

void TestLoginItem::runsTheCommandBesideOrInstalled_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("command");
    const QString installed = u"usr/libexec/clipnest/clipnest-app"_s;
    // The macro holds the relative way from the program's folder to the command's, and cleanPath()
    // folds it in. A value of ../../bin, for example, would give usr/bin/clipnest.
    const QString installedCommand =
        QDir::cleanPath(QStringLiteral("usr/libexec/clipnest/" CLIPNEST_BIN_FROM_APP)) + u"/clipnest"_s;
    QTest::newRow("a build tree: the command beside the program")
        << QStringList{u"build/clipnest-app"_s, u"build/clipnest"_s} << u"build/clipnest-app"_s << u"build/clipnest"_s;
    QTest::newRow("installed: the command on the PATH, not the program's own folder")
        << QStringList{installed, installedCommand} << installed << installedCommand;
    QTest::newRow("no command anywhere: the program itself")
        << QStringList{u"opt/clipnest-app"_s} << u"opt/clipnest-app"_s << u"opt/clipnest-app"_s;
}

void TestLoginItem::runsTheCommandBesideOrInstalled()
{
    QFETCH(QStringList, files);
    QFETCH(QString, program);
    QFETCH(QString, command);
    TestDataFolder folder;
    const QDir root(folder.root());
    for (const QString& name : files) {
        // Opening a file for writing does not create its folders, so they are made first.
        QVERIFY(root.mkpath(QFileInfo(name).path()));
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Marks the empty file as executable, so that it can pass for a program when command()
        // looks for one.
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QCOMPARE(LoginItem::command(root.filePath(program)), root.filePath(command));
}

// Needs only a QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(TestLoginItem)
#include "TestLoginItem.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Platform/store/Context.h"
#include "support/ClipboardPeer.h"
#include "support/RunningProgram.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// `clipnest` as scripts run it, on the test's session bus and display, with every folder of the program in a
/// temporary folder: first with no program running, then against the running program.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared here, and they share one store and one
    // program. Later cases rely on what earlier ones left: the clips added, the program started or
    // stopped. Moving a slot changes what the others find.
    void initTestCase();
    void coldStartBuildsTheStoreOnce();
    void wrongCommandLinesSayWhy_data();
    void wrongCommandLinesSayWhy();
    void addThenGetFromTheRunningProgram();
    void limitsPastTheStoreAnswerAllClips();
    void longPipedTextArrivesWhole();
    void contentPastTheCopyLimitIsRefused();
    void transformRunsInTheProgram();
    void openReachesTheRunningProgram();
    void qtsOwnOptionsStillStartTheProgram_data();
    void qtsOwnOptionsStillStartTheProgram();
    void clearLeavesAnotherProgramNothing();
    void addStartsTheProgramWhenNoneRuns();
    void cleanupTestCase();

private:
    // Runs one command to its end and hands back its exit status, output and error text. The input
    // goes to the command's standard input, as from a pipe in a script.
    RunningProgram::Finished clipnest(const QStringList& arguments, const QByteArray& input = {}) const
    {
        return m_program.run(arguments, input);
    }
    QString dataDir() const { return m_program.dataFolder(); }
    /// A call of the program's bus interface, as any program on the session bus can make it.
    static QDBusMessage busCall(const QString& method, const QVariantMap& parameters)
    {
        // The parameters travel as one map of names to variants, so an integer keeps its own D-Bus
        // type, which the cases with very large limits depend on.
        QDBusMessage call =
            QDBusMessage::createMethodCall(RunningProgram::serviceName, u"/com/quietmill42/Clipnest/Intents"_s,
                                           u"com.quietmill42.Clipnest.Intents"_s, method);
        call << parameters;
        // Blocks for up to 30 seconds. A refusal comes back as a message of type ErrorMessage, so
        // callers check the type before they read any arguments.
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
    }
    bool nameIsTaken() const { return m_program.nameIsTaken(); }

    // Has to stay above m_program, whose initializer reads its path. Members are destroyed in
    // reverse order, so the folder also outlives the object that uses it.
    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path()};
};

void TestCommandLine::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    // With the name taken, the cold cases would reach a foreign program instead of showing what
    // happens when none runs.
    QVERIFY2(!nameIsTaken(), "another program already owns the name on this bus");
}

void TestCommandLine::coldStartBuildsTheStoreOnce()
{
    // Holds only while this is the first case to run a command: any earlier one could have created
    // the folder.
    QVERIFY(!QFileInfo::exists(dataDir()));
    // Two scripts at once on a fresh installation, with no program running: one store, nothing kept aside.
    const std::unique_ptr<QProcess> first = m_program.launch({u"get"_s});
    // Runs while the first process has not been waited for, so the two can meet while the store is
    // being built.
    const RunningProgram::Finished second = clipnest({u"collections"_s, u"--json"_s});
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
    // An empty store is a success with no output for the plain form, while --json still prints a
    // valid document, the empty array.
    QCOMPARE(first->readAllStandardOutput(), QByteArray());
    QCOMPARE(second.status, 0);
    QCOMPARE(second.out, u"[]\n"_s);
    // The glob lists the store and its side files, and the filter keeps names containing
    // "unreadable". An empty result means neither process mistook the other's half-built store for
    // a damaged one.
    QCOMPARE(QDir(dataDir()).entryList({u"Clipnest2.sqlite*"_s}, QDir::Files).filter(u"unreadable"_s), QStringList());
    QVERIFY(QFileInfo::exists(dataDir() + u"/Clipnest2.sqlite"_s));

    // A limit past any store is no size: without the program the command line reads all there is.
    const RunningProgram::Finished all = clipnest({u"get"_s, u"--limit"_s, u"2147483647"_s});
    QCOMPARE(all.status, 0);
    QCOMPARE(all.out, QString());

    // The transforms are there before the program ever ran.
    const RunningProgram::Finished transformed = clipnest({u"transform"_s, u"uppercase"_s, u"straße"_s});
    // The capital form of ß is SS, so six letters become seven. The name also matches in lower
    // case, although the list below prints it as Uppercase.
    QCOMPARE(transformed.status, 0);
    QCOMPARE(transformed.out, u"STRASSE\n"_s);
    // Compares just the first two names, so that transforms added further down the list do not
    // break this case.
    QVERIFY(clipnest({u"transforms"_s}).out.startsWith(u"Uppercase\nLowercase\n"_s));
    // None of these commands may leave a program behind. The next case expects the name to be free
    // as well.
    QVERIFY(!nameIsTaken());
}

void TestCommandLine::wrongCommandLinesSayWhy_data()
{
    // Each row gives the arguments, the exit status and a part of the error text. Status 2 stands
    // for a command line that cannot be understood, 1 for a well-formed one that names something
    // that does not exist.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    // A wrong word must not pass for a start of the program, which a script would then wait on.
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << 2 << u"Unknown command “frobnicate”"_s;
    QTest::newRow("option where the command goes") << QStringList{u"--limit"_s} << 2 << u"Unknown option --limit"_s;
    QTest::newRow("unknown command after Qt's option")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"frobnicate"_s} << 2 << u"Unknown command “frobnicate”"_s;
    QTest::newRow("limit that is no number")
        << QStringList{u"get"_s, u"--limit"_s, u"ten"_s} << 2 << u"--limit needs a whole number"_s;
    QTest::newRow("option of another command")
        << QStringList{u"get"_s, u"--image"_s, u"x"_s} << 2 << u"get takes no option --image"_s;
    QTest::newRow("option without its value")
        << QStringList{u"get"_s, u"--search"_s} << 2 << u"--search needs a value"_s;
    QTest::newRow("transform without a name") << QStringList{u"transform"_s} << 2 << u"needs the NAME"_s;
    // This device never reaches an end, so the command has to refuse it by its file type before
    // reading; otherwise the run would not finish.
    QTest::newRow("picture that is no regular file")
        << QStringList{u"add"_s, u"--image"_s, u"/dev/zero"_s} << 2 << u"not a regular file"_s;
    QTest::newRow("unknown transform") << QStringList{u"transform"_s, u"Reverse"_s, u"abc"_s} << 1
                                       << u"No transform named “Reverse”"_s;
    QTest::newRow("unknown collection") << QStringList{u"get"_s, u"--collection"_s, u"Home"_s} << 1
                                        << u"No collection named “Home”"_s;
}

void TestCommandLine::wrongCommandLinesSayWhy()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const RunningProgram::Finished outcome = clipnest(arguments);
    QCOMPARE(outcome.status, status);
    // Looks for a part of the text, as the usage follows the reason when the status is 2.
    QVERIFY2(outcome.err.contains(reason), qPrintable(outcome.err));
    if (status == 2)
        QVERIFY2(outcome.err.contains(u"Usage: clipnest [COMMAND]"_s), qPrintable(outcome.err));
    // The complaint belongs on the error stream alone. A script that captures the output must not
    // take it for a clip.
    QCOMPARE(outcome.out, QString());
    QVERIFY(!nameIsTaken());
}

void TestCommandLine::addThenGetFromTheRunningProgram()
{
    {
        // The inner block destroys this database before the program starts and opens the same
        // store. The collection is written directly because the adds below refer to it by name.
        Database database({.directory = dataDir()});
        database.setup(false);
        const auto context = database.backgroundContext();
        // Returns after the block has run, which is what makes capturing the local context by
        // reference valid.
        context->performAndWait([&] {
            FolderLoader::add(*context, u"Work"_s, u"Blue"_s, u"star"_s);
            (void)context->save();
        });
    }
    QVERIFY(m_program.start());
    // The adds run one after another, and that order decides the newest-first order expected
    // below.
    QCOMPARE(clipnest({u"add"_s, u"Ärger 100% sure"_s}).status, 0);
    QCOMPARE(clipnest({u"add"_s, u"ärger 100 percent"_s}).status, 0);
    QCOMPARE(clipnest({u"add"_s, u"--collection"_s, u"Work"_s, u"filed"_s}).status, 0);
    // Without a text argument the clip is read from standard input. Its line break shows how the
    // two output forms treat one.
    QCOMPARE(clipnest({u"add"_s, u"--name"_s, u"Note"_s}, "piped\nin").status, 0);
    const auto get = [this](QStringList arguments) { return clipnest(QStringList{u"get"_s} + arguments).out; };
    // Polls for up to 10 seconds, so a clip may appear some time after its add has returned. The
    // plain form prints one line per clip and writes a break inside a clip as a backslash and an
    // n, which keeps lines and clips in step.
    QTRY_COMPARE_WITH_TIMEOUT(get({u"--limit"_s, u"10"_s}),
                              u"piped\\nin\nfiled\närger 100 percent\nÄrger 100% sure\n"_s, 10000);

    QCOMPARE(get({u"--limit"_s, u"2"_s}), u"piped\\nin\nfiled\n"_s);
    QCOMPARE(get({u"--search"_s, u"ÄRGER"_s}), u"ärger 100 percent\nÄrger 100% sure\n"_s);
    // The percent sign is searched for literally. As a wildcard it would also find "ärger 100
    // percent".
    QCOMPARE(get({u"--search"_s, u"100%"_s}), u"Ärger 100% sure\n"_s);
    QCOMPARE(get({u"--collection"_s, u"Work"_s}), u"filed\n"_s);
    // Covers the form with an equals sign, and a name asked for in another case than the stored
    // "Note".
    QCOMPARE(get({u"--name=note"_s}), u"piped\\nin\n"_s);
    // A negative number is accepted as the option's value and gives no clips, rather than being
    // read as an unknown option.
    QCOMPARE(get({u"--limit"_s, u"-1"_s}), QString());
    // In JSON the clip keeps its real line break, unlike the escaped plain form.
    const QJsonArray json = QJsonDocument::fromJson(get({u"--json"_s, u"--limit"_s, u"1"_s}).toUtf8()).array();
    QCOMPARE(json, QJsonArray{u"piped\nin"_s});
    QCOMPARE(clipnest({u"collections"_s}).out, u"Work\n"_s);

    // A picture file goes as bytes and becomes an image clip.
    const QString picture = m_root.filePath(u"shot.png"_s);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture));
    QCOMPARE(clipnest({u"add"_s, u"--image"_s, picture}).status, 0);

    // The picture has no text to print: no empty line, a note on the error stream, an empty string in JSON.
    QTRY_COMPARE_WITH_TIMEOUT(clipnest({u"get"_s, u"--limit"_s, u"2"_s}).out, u"piped\\nin\n"_s, 10000);
    // The poll above has already shown that the picture is stored: before that, a limit of 2
    // prints two lines, "piped\nin" and "filed". Now the picture uses up one of the two places and
    // leaves one line.
    const RunningProgram::Finished withPicture = clipnest({u"get"_s, u"--limit"_s, u"2"_s});
    QCOMPARE(withPicture.status, 0);
    QVERIFY2(withPicture.err.contains(u"1 of the clips has no text"_s), qPrintable(withPicture.err));
    QCOMPARE(QJsonDocument::fromJson(get({u"--json"_s, u"--limit"_s, u"1"_s}).toUtf8()).array(), QJsonArray{QString()});
}

void TestCommandLine::limitsPastTheStoreAnswerAllClips()
{
    // Needs the program and the five clips that the preceding add case left.
    QVERIFY(m_program.isRunning());
    const QString everything = clipnest({u"get"_s, u"--limit"_s, u"10"_s}).out;
    // Five clips so far; the picture among them prints no line.
    QCOMPARE(everything.count(u'\n'), 4);
    // The largest signed 32-bit, signed 64-bit and unsigned 64-bit numbers. The last does not fit
    // a signed 64-bit integer, so a plain conversion would lose it.
    for (const QString& limit : {u"2147483647"_s, u"9223372036854775807"_s, u"18446744073709551615"_s}) {
        const RunningProgram::Finished outcome = clipnest({u"get"_s, u"--limit"_s, limit});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out, everything);
    }
    // The same bounds sent straight over the bus, each in its own integer type, without the
    // command line's parsing in between.
    for (const QVariant& limit :
         {QVariant(std::numeric_limits<int>::max()), QVariant(std::numeric_limits<uint>::max()),
          QVariant(std::numeric_limits<qint64>::max()), QVariant(std::numeric_limits<quint64>::max())}) {
        const QDBusMessage reply = busCall(u"GetContent"_s, {{u"limit"_s, limit}});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // The bus answer has an entry for the picture too, hence five here against four printed
        // lines.
        QCOMPARE(reply.arguments().value(0).toStringList().size(), 5);
    }
    QVERIFY(m_program.isRunning());
}

void TestCommandLine::longPipedTextArrivesWhole()
{
    // Far more than a pipe holds at once, so the command line reads it in many pieces.
    const qsizetype size = 32 << 20;
    // Exactly 32 MiB, 33,554,432 one-byte characters, which is the largest text accepted: the next
    // case sends one byte more. The output is one longer for the line break that ends it.
    QCOMPARE(clipnest({u"add"_s}, QByteArray(size, 'c')).status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(clipnest({u"get"_s, u"--limit"_s, u"1"_s}).out.size(), size + 1, 10000);
}

void TestCommandLine::contentPastTheCopyLimitIsRefused()
{
    // Taken before the refused adds and compared at the end, to show that they neither stored
    // anything nor pushed a clip out. The limit of 100 lies well above the clips stored so far.
    const QString before = clipnest({u"get"_s, u"--limit"_s, u"100"_s}).out;
    const RunningProgram::Finished piped = clipnest({u"add"_s}, QByteArray((32 << 20) + 1, 'a'));
    QCOMPARE(piped.status, 1);
    QVERIFY2(piped.err.contains(u"The text is larger than 32 MB"_s), qPrintable(piped.err));
    // 60 MiB in UTF-8 stays below the 64 MiB that D-Bus allows an array such as the parameter map.
    // The message therefore gets through, and the refusal is the program's own.
    const QDBusMessage reply = busCall(u"AddContent"_s, {{u"text"_s, QString(60 << 20, u'b')}});
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
    QVERIFY2(reply.errorMessage().contains(u"larger than 32 MB"_s), qPrintable(reply.errorMessage()));
    QVERIFY(m_program.isRunning());
    QCOMPARE(clipnest({u"get"_s, u"--limit"_s, u"100"_s}).out, before);
}

void TestCommandLine::transformRunsInTheProgram()
{
    QVERIFY(nameIsTaken());
    // The option may follow the text. With --json the result is printed as a quoted JSON string,
    // with the umlaut unescaped.
    const RunningProgram::Finished outcome = clipnest({u"transform"_s, u"Uppercase"_s, u"ärger"_s, u"--json"_s});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, u"\"ÄRGER\"\n"_s);
}

void TestCommandLine::openReachesTheRunningProgram()
{
    // Opening asks the running program to come forward; it does not start a second one.
    QCOMPARE(clipnest({u"open"_s}).status, 0);
    // The process this test started must still be the one running, not a successor that took over
    // the name.
    QCOMPARE(m_program.process().state(), QProcess::Running);
    QVERIFY(nameIsTaken());
}

void TestCommandLine::qtsOwnOptionsStillStartTheProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The value comes from the environment, so the second program opens the same display as the
    // first.
    QTest::newRow("display") << QStringList{u"-display"_s, qEnvironmentVariable("DISPLAY")};
    QTest::newRow("platform, two dashes and a value after =") << QStringList{u"--platform=xcb"_s};
    // One option that takes a value followed by one that takes none: the session id must not be
    // read as a command, nor -reverse as an unknown option.
    QTest::newRow("restored session") << QStringList{u"-session"_s, u"10abcdef"_s, u"-reverse"_s};
}

void TestCommandLine::qtsOwnOptionsStillStartTheProgram()
{
    // They reach the application object: a second program finds the first and hands over to it.
    QFETCH(QStringList, arguments);
    const RunningProgram::Finished outcome = clipnest(arguments);
    // Had an option or its value been taken for a command, the status would be 2 and the usage
    // would be printed.
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err.contains(u"Usage:"_s), false);
    QCOMPARE(m_program.process().state(), QProcess::Running);
}

void TestCommandLine::clearLeavesAnotherProgramNothing()
{
    ClipboardPeer peer;
    QVERIFY(peer.offer({}, "owned by another program"));
    // Reads through a separate process, so the answer is what other programs see. A non-zero exit,
    // as when nobody owns the clipboard, counts as empty.
    const auto read = [] {
        QProcess xclip;
        xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
        xclip.waitForFinished(5000);
        return xclip.exitCode() == 0 ? QString::fromUtf8(xclip.readAllStandardOutput()) : QString();
    };
    // Has to succeed before the clear: it shows that xclip can read this clipboard, without which
    // the empty result at the end would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(read(), u"owned by another program"_s, 5000);
    QCOMPARE(clipnest({u"clear"_s}).status, 0);
    // Read once, without polling: the clipboard must already be empty when the command returns.
    QCOMPARE(read(), QString());
}

void TestCommandLine::addStartsTheProgramWhenNoneRuns()
{
    QVERIFY(m_program.stop());
    QCOMPARE(clipnest({u"add"_s, u"after a restart"_s}).status, 0);
    // Checked without waiting, so the started program must own the name by the time add returns.
    QVERIFY(nameIsTaken());
    QTRY_COMPARE_WITH_TIMEOUT(clipnest({u"get"_s, u"--limit"_s, u"1"_s}).out, u"after a restart\n"_s, 10000);
    // The command line started it on its own; it is ended by the process id the bus names.
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(RunningProgram::serviceName);
    // An invalid reply yields 0, and kill with process id 0 would signal the test's own process
    // group.
    QVERIFY(pid.isValid() && pid.value() > 0);
    QCOMPARE(::kill(static_cast<pid_t>(pid.value()), SIGTERM), 0);
    // Waits for the name to be released, so that the program is not left on the bus after the
    // test.
    QTRY_VERIFY_WITH_TIMEOUT(!nameIsTaken(), 15000);
}

void TestCommandLine::cleanupTestCase()
{
    // Qt Test calls this after failed cases too, when the program may still be running. The result
    // is ignored because after a full run there is nothing left to stop.
    m_program.stop();
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "TestCommandLine.moc"

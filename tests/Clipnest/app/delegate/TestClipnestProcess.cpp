// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString serviceName = u"com.quietmill42.Clipnest"_s;

/// The program as the user starts it, on the test's display and session bus, with every XDG folder in a
/// temporary folder.
class Program
{
public:
    explicit Program(const QString& root)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, root + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, root + u"/config"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, root + u"/cache"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(CLIPNEST_BINARY));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess process;
};

bool nameIsTaken()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName);
}

} // namespace

class TestClipnestProcess : public QObject
{
    Q_OBJECT

private slots:
    void runsOnceAndSavesOnTermination();
};

void TestClipnestProcess::runsOnceAndSavesOnTermination()
{
    QVERIFY2(!nameIsTaken(), "another program already owns the name on this bus");
    QTemporaryDir root;
    Program first(root.path());
    first.process.start();
    QVERIFY(first.process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(nameIsTaken(), 20000);

    // The running program answers the standard activation.
    QDBusMessage activate = QDBusMessage::createMethodCall(serviceName, u"/com/quietmill42/Clipnest"_s,
                                                           u"org.freedesktop.Application"_s, u"Activate"_s);
    activate << QVariantMap();
    QCOMPARE(QDBusConnection::sessionBus().call(activate, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);

    // A second launch reaches it and ends, leaving the first one running.
    Program second(root.path());
    second.process.start();
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QCOMPARE(first.process.state(), QProcess::Running);

    // The termination signal (only to the process this test started) saves and ends cleanly.
    const QString store = root.path() + u"/data/com.quietmill42.Clipnest/Default"_s;
    QFile::remove(store + u"/preference"_s);
    first.process.terminate();
    QVERIFY(first.process.waitForFinished(20000));
    QCOMPARE(first.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process.exitCode(), 0);
    QVERIFY(QFile::exists(store + u"/preference"_s));
    QVERIFY(QFile::exists(store + u"/transforms"_s));
    QVERIFY(!nameIsTaken());
}

QTEST_GUILESS_MAIN(TestClipnestProcess)
#include "TestClipnestProcess.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Keychain.h"
#include "support/TestDataFolder.h"

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Keychain;
using Code = Keychain::KeychainError::Code;

namespace
{

// Stores and reads keychain items through a real secret service that lives only for this test.
// initTestCase starts a private session bus and points the process at it, the first test checks
// the errors without a service and then starts the keyring, and the tests after it rely on that
// keyring. The order of the slots therefore matters. cleanupTestCase stops both processes. Login
// is the sample value for the JSON round trip, converted by the two functions that follow it.
struct Login
{
    QString user;
    int visits = 0;
    friend bool operator==(const Login&, const Login&) = default;
};

// nlohmann::json finds this function and from_json by argument-dependent lookup, so both must stay
// in the namespace of Login. The text passes through std::string as UTF-8.
void to_json(nlohmann::json& json, const Login& login)
{
    json = nlohmann::json{{"user", login.user.toStdString()}, {"visits", login.visits}};
}

void from_json(const nlohmann::json& json, Login& login)
{
    // at throws when the key is missing, and get throws when the value has another type, so a
    // damaged item cannot turn into a half-filled Login unnoticed.
    login.user = QString::fromStdString(json.at("user").get<std::string>());
    login.visits = json.at("visits").get<int>();
}

/// A session bus of the test's own that activates nothing, so no secret service can appear on it by itself.
const char* busConfig = "<busconfig>\n"
                        "  <type>session</type>\n"
                        "  <listen>unix:tmpdir=%1</listen>\n"
                        "  <auth>EXTERNAL</auth>\n"
                        "  <policy context=\"default\"><allow send_destination=\"*\"/><allow "
                        "receive_sender=\"*\"/><allow own=\"*\"/></policy>\n"
                        "</busconfig>\n";

} // namespace

/// Runs against a real secret service: GNOME Keyring's daemon on a private session bus, in a throw-away home
/// with a login collection unlocked by a test password.
class TestKeychain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Has to stay the first test: it needs the bus without a service on it, and it starts the
    // keyring the later ones use.
    void failsWithoutASecretService();
    void reportsAKeyNeverWritten();
    void writesThenReplacesInPlace();
    void keepsAccessGroupsApart();
    void roundTripsJsonValues();

private:
    bool startKeyring();

    TestDataFolder m_folder;
    // Holds the bus configuration, the bus socket and the keyring's folders. It is declared before
    // the processes, so it is destroyed after them and its files outlive their users.
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
};

void TestKeychain::initTestCase()
{
    QVERIFY(m_home.isValid());
    QFile config(m_home.filePath(u"bus.conf"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The placeholder becomes the temporary folder, so the bus creates its socket there, apart
    // from the user's own session bus.
    config.write(QByteArray(busConfig).replace("%1", m_home.path().toUtf8()));
    // Closing flushes the text to disk; the daemon started next reads the file by name.
    config.close();

    m_bus.start(u"dbus-daemon"_s, {u"--nofork"_s, u"--print-address"_s, u"--config-file="_s + config.fileName()});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is missing");
    // With --print-address the daemon writes its address to standard output once it listens, so
    // this line serves both as the address and as the sign that it is ready.
    QVERIFY(m_bus.waitForReadyRead(10000));
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Has to happen before the first keychain call: a D-Bus client reads the variable when it
    // connects, and a shared connection then stays on the bus it found.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

// Starts the daemon with its folders inside m_home, unlocks it and waits up to ten seconds for a
// default collection. Returns false if the process does not start or the collection does not
// appear in time.
bool TestKeychain::startKeyring()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The four variables point at one folder, so the daemon neither reads nor changes the keyrings
    // of the user who runs the test.
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), m_home.filePath(u"home"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_home.filePath(u"run"_s));
    QDir().mkpath(m_home.filePath(u"home"_s));
    QDir().mkpath(m_home.filePath(u"run"_s));
    // The XDG rules want the runtime directory to be accessible to its owner alone, while mkpath
    // follows the umask.
    QFile::setPermissions(m_home.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyring.start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--components=secrets"_s, u"--unlock"_s});
    if (!m_keyring.waitForStarted())
        return false;
    m_keyring.write("test password");
    // The daemon reads the password from standard input up to its end, so unlocking goes on only
    // after the channel is closed.
    m_keyring.closeWriteChannel();
    // Ready once the unlocked login collection is the default: a store before that would ask for a new
    // default collection through a prompt that no one answers here.
    return QTest::qWaitFor(
        [] {
            QDBusInterface service(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                   u"org.freedesktop.Secret.Service"_s);
            const QDBusReply<QDBusObjectPath> alias = service.call(u"ReadAlias"_s, u"default"_s);
            // The service answers with the path "/" when no collection has the alias, so a valid
            // reply alone does not mean it is ready. An invalid reply means that the service is
            // not on the bus yet.
            return alias.isValid() && alias.value().path() != u"/";
        },
        10000);
}

void TestKeychain::cleanupTestCase()
{
    // The keyring goes first because it is a client of the bus. A process that never started is
    // skipped.
    for (QProcess* process : {&m_keyring, &m_bus}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            // Three seconds are allowed for an orderly exit before the kill. The wait after it
            // collects the killed process and returns at once if it has already ended.
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished();
        }
    }
}

void TestKeychain::failsWithoutASecretService()
{
    const Keychain keychain(u"com.example.mail"_s);
    // The bus answers, but nobody on it offers secrets. Writing and reading must both report that
    // as unavailable, not as a missing item.
    const auto written = keychain.setData("secret", u"alice"_s);
    QVERIFY(!written);
    QCOMPARE(written.error().code, Code::unavailable);
    const auto read = keychain.data(u"alice"_s);
    QVERIFY(!read);
    QCOMPARE(read.error().code, Code::unavailable);

    QVERIFY2(startKeyring(), "gnome-keyring-daemon did not come up");
    // What failed to be written is not there once a service is.
    QCOMPARE(keychain.data(u"alice"_s).error().code, Code::itemNotFound);
}

void TestKeychain::reportsAKeyNeverWritten()
{
    // Now the service is running, so an unknown key has to give itemNotFound, which callers can
    // tell from unavailable.
    const auto read = Keychain(u"com.example.mail"_s).data(u"nobody"_s);
    QVERIFY(!read);
    QCOMPARE(read.error().code, Code::itemNotFound);
}

void TestKeychain::writesThenReplacesInPlace()
{
    const Keychain keychain(u"com.example.mail"_s);
    QVERIFY(keychain.setData("first", u"bob"_s));
    QCOMPARE(keychain.data(u"bob"_s).value(), QByteArray("first"));
    // The length of 7 is given because the data holds a zero byte. Without it the array would end
    // after "sec", and the test could not show that such bytes survive storing. Writing to the
    // same key also replaces "first".
    QVERIFY(keychain.setData(QByteArray("sec\0ond", 7), u"bob"_s));
    QCOMPARE(keychain.data(u"bob"_s).value(), QByteArray("sec\0ond", 7));
    // Another service does not see it.
    QCOMPARE(Keychain(u"com.example.chat"_s).data(u"bob"_s).error().code, Code::itemNotFound);
}

void TestKeychain::keepsAccessGroupsApart()
{
    const Keychain teamA(u"com.example.sync"_s, u"team.a"_s);
    const Keychain teamB(u"com.example.sync"_s, u"team.b"_s);
    QVERIFY(teamA.setData("a", u"token"_s));
    // Checked before teamB writes: the service and key are the same, so the group alone keeps the
    // item of teamA out of sight.
    QCOMPARE(teamB.data(u"token"_s).error().code, Code::itemNotFound);
    QVERIFY(teamB.setData("b", u"token"_s));
    QCOMPARE(teamA.data(u"token"_s).value(), QByteArray("a"));
    QCOMPARE(teamB.data(u"token"_s).value(), QByteArray("b"));
    // Without a group the lookup is not restricted to one.
    const QByteArray any = Keychain(u"com.example.sync"_s).data(u"token"_s).value();
    // Two items match, and which one comes back is left open, so either is accepted.
    QVERIFY(any == "a" || any == "b");
}

void TestKeychain::roundTripsJsonValues()
{
    const Keychain keychain(u"com.example.mail"_s);
    const Login login{u"carol"_s, 3};
    QVERIFY(keychain.setValue(login, u"carol"_s));
    QCOMPARE(keychain.value<Login>(u"carol"_s).value(), login);
    // The item exists but holds a JSON object, which cannot be read as a string. That has to come
    // back as a decoding error, not as a missing item or an exception.
    const auto asText = keychain.value<std::string>(u"carol"_s);
    QVERIFY(!asText);
    QCOMPARE(asText.error().code, Code::decoding);
}

QTEST_GUILESS_MAIN(TestKeychain)
#include "TestKeychain.moc"

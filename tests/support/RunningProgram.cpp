// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningProgram.h"

#include "FirstRun.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSettings>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// An overload rather than a default argument, because the default member initialisers of Options
// cannot be used in one inside the enclosing class.
RunningProgram::RunningProgram(const QString& root) : RunningProgram(root, Options{}) {}

// The process object exists before start(), so isRunning(), log() and the destructor need no null
// check.
RunningProgram::RunningProgram(const QString& root, Options options)
    : m_root(root), m_options(std::move(options)), m_process(std::make_unique<QProcess>())
{}

RunningProgram::~RunningProgram()
{
    if (!isRunning())
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

QString RunningProgram::storeFile(const QString& root)
{
    return root + u"/data/com.quietmill42.Clipnest/Clipnest2.sqlite"_s;
}

QString RunningProgram::dataFolder() const
{
    return m_root + u"/data/com.quietmill42.Clipnest"_s;
}

QString RunningProgram::configFolder() const
{
    return m_root + u"/config/com.quietmill42.Clipnest"_s;
}

QString RunningProgram::shortcut(const QString& name) const
{
    return QSettings(configFolder() + u"/shortcuts.ini"_s, QSettings::IniFormat).value(name).toString();
}

void RunningProgram::setShortcut(const QString& name, const QString& keys) const
{
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so a program started afterwards reads the new keys.
    QSettings(configFolder() + u"/shortcuts.ini"_s, QSettings::IniFormat).setValue(name, keys);
}

QProcessEnvironment RunningProgram::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, m_root + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_root + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, m_root + u"/cache"_s);
    // A side effect on disk: start(), launch() and run() all come through here, so each of them
    // marks the config folder again.
    if (m_options.launchedBefore)
        FirstRun::markLaunchedBefore(m_root + u"/config"_s);
    if (!m_options.busAddress.isEmpty())
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_options.busAddress);
    // On the test's display, whatever platform the test itself runs on.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    // Applied last, so a pair here overrides anything set or removed above. Only the first "="
    // splits: "A=b=c" sets A to "b=c".
    for (const QString& pair : m_options.environment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return environment;
}

bool RunningProgram::start()
{
    if (isRunning()) {
        qWarning("the program is running already");
        return false;
    }
    // The name has to be free first; otherwise the wait after the launch would take another
    // owner's name for this program's.
    if (!QTest::qWaitFor([this] { return !nameIsTaken(); }, 10000)) {
        qWarning("another program already owns the name on this bus");
        return false;
    }
    // Each start gets a new QProcess, so a reference taken from process() earlier dangles from
    // here on.
    m_process = std::make_unique<QProcess>();
    m_log.clear();
    m_process->setProcessEnvironment(environment());
    m_process->setProcessChannelMode(m_options.channels);
    m_process->start(QStringLiteral(CLIPNEST_BINARY), QStringList());
    if (!m_process->waitForStarted()) {
        qWarning("the program did not start: %s", qPrintable(m_process->errorString()));
        return false;
    }
    (void)QTest::qWaitFor([this] { return nameIsTaken() || !isRunning(); }, 20000);
    // The wait above ends on the name, an exit or the timeout, and its result is dropped; this
    // check and the next tell the three apart.
    if (!isRunning()) {
        qWarning("the program ended while starting, with status %d", m_process->exitCode());
        return false;
    }
    if (!nameIsTaken()) {
        qWarning("the program took no name on the bus within twenty seconds");
        return false;
    }
    return true;
}

bool RunningProgram::stop()
{
    if (!isRunning())
        return true;
    m_process->terminate();
    if (!m_process->waitForFinished(20000)) {
        qWarning("the program did not end within twenty seconds of SIGTERM");
        kill();
        return false;
    }
    // A program that dies of the SIGTERM itself counts as crashed, so true needs one that handles
    // the signal and exits with 0.
    if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0) {
        qWarning("the program ended with status %d (%s)", m_process->exitCode(),
                 m_process->exitStatus() == QProcess::NormalExit ? "on its own" : "crashed");
        return false;
    }
    if (!QTest::qWaitFor([this] { return !nameIsTaken(); }, 10000)) {
        qWarning("the program's name is still taken after it ended");
        return false;
    }
    return true;
}

void RunningProgram::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(5000);
}

bool RunningProgram::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

bool RunningProgram::nameIsTaken() const
{
    if (m_options.busAddress.isEmpty())
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName);
    // The object's address keeps the connection name distinct among live instances. The connection
    // is opened and dropped within each check.
    const QString connectionName = u"RunningProgram-%1"_s.arg(quintptr(this));
    QDBusConnection connection = QDBusConnection::connectToBus(m_options.busAddress, connectionName);
    const bool taken = connection.isConnected() && connection.interface()->isServiceRegistered(serviceName);
    QDBusConnection::disconnectFromBus(connectionName);
    return taken;
}

QString RunningProgram::log()
{
    // readAll() drains the process's buffer, so the text is gathered in m_log, which start()
    // empties.
    m_log += QString::fromUtf8(m_process->readAll());
    return m_log;
}

// The caller has to hold on to the result: destroying a QProcess kills a program that is still
// running.
std::unique_ptr<QProcess> RunningProgram::launch(const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->start(QStringLiteral(CLIPNEST_BINARY), arguments);
    return process;
}

RunningProgram::Finished RunningProgram::run(const QStringList& arguments, const QByteArray& input) const
{
    const std::unique_ptr<QProcess> process = launch(arguments);
    if (!process->waitForStarted(5000))
        return {};
    if (!input.isEmpty())
        process->write(input);
    // Sends end of file even without input; a command that reads its standard input to the end
    // would otherwise wait until the timeout.
    process->closeWriteChannel();
    if (!process->waitForFinished(30000)) {
        process->kill();
        process->waitForFinished(5000);
    }
    // A process killed after the timeout reports a crash exit, so it gives -1 too, along with the
    // output it had printed until then.
    return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
            QString::fromUtf8(process->readAllStandardOutput()), QString::fromUtf8(process->readAllStandardError())};
}

QStringList RunningProgram::stored(const QString& query) const
{
    QProcess sqlite;
    sqlite.start(u"sqlite3"_s, {u"-readonly"_s, storeFile(m_root), query});
    sqlite.waitForFinished(10000);
    // Rows that print as empty lines are dropped along with the trailing newline, and a failed
    // query gives an empty list just as one without rows does.
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

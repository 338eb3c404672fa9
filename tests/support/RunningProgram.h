// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

/// The program itself, started as the user starts it: on the test's display and session bus, with its data,
/// settings and cache below a folder of the test's (`root`). Whatever of it still runs when the object goes is
/// ended by its own process id.
class RunningProgram
{
public:
    struct Options
    {
        /// Takes the program for one that ran before (FirstRun::markLaunchedBefore), so neither the first-run
        /// tour nor the review prompt opens over the windows under test.
        bool launchedBefore = true;
        /// More of the environment, each "NAME=value".
        QStringList environment = {};
        /// The address of another session bus than the test's, for the program and for the name checks.
        QString busAddress = {};
        QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel;
    };

    /// What a command line left when it ended.
    struct Finished
    {
        /// Its exit code; -1 when it did not start, crashed, or did not end within thirty seconds.
        int status = -1;
        QString out = {};
        QString err = {};
    };

    static inline const QString serviceName = QStringLiteral("com.quietmill42.Clipnest");

    explicit RunningProgram(const QString& root);
    RunningProgram(const QString& root, Options options);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    /// The saved store file of a program whose folders are below `root`.
    static QString storeFile(const QString& root);
    QString dataFolder() const;
    QString configFolder() const;
    /// The keys of the global shortcut `name` in the program's settings ("Ctrl+Alt+V"); empty when it has none.
    QString shortcut(const QString& name) const;
    /// Gives the global shortcut `name` the keys `keys`, as the settings window would record them.
    void setShortcut(const QString& name, const QString& keys) const;

    /// Starts the program once its name is free on the bus and waits until it owns the name; false, with the
    /// reason in the log, when a wait ran out or the program ended first.
    bool start();
    /// Ends the program with SIGTERM, as a session does, and waits until it has ended and its name is free
    /// again; true when it ended on its own with status 0, or was not running.
    bool stop();
    /// Ends it with SIGKILL, as a crash does.
    void kill();
    bool isRunning() const;
    /// Whether any program owns the name on the bus, this one or another.
    bool nameIsTaken() const;
    /// The process of the last start.
    QProcess& process() { return *m_process; }
    /// All it has printed so far, with `channels` at MergedChannels.
    QString log();

    /// Another `clipnest` on the same folders, bus and display, started with `arguments` and not waited for.
    std::unique_ptr<QProcess> launch(const QStringList& arguments) const;
    /// Another `clipnest`, with `input` on its standard input, run to its end.
    Finished run(const QStringList& arguments, const QByteArray& input = {}) const;

    /// The rows `query` reads from the saved store file, one line each, as the sqlite3 tool prints them.
    QStringList stored(const QString& query) const;

private:
    QProcessEnvironment environment() const;

    QString m_root;
    Options m_options;
    std::unique_ptr<QProcess> m_process;
    QString m_log;
};

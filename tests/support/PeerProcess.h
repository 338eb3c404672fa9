// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include <functional>

/// A helper program of the tests that reports what happens to it on its standard output, a line each. It is
/// ended by its own process id when the object goes.
class PeerProcess
{
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    /// Starts `program` and waits, ten seconds at the most, until `ready` (which reads the lines) holds; false
    /// when it did not start, ended, or did not get there.
    bool start(const QString& program, const QStringList& arguments, const std::function<bool()>& ready);
    qint64 pid() const { return m_process.processId(); }
    /// The whole lines it printed since the last call.
    QList<QByteArray> readLines();

private:
    QProcess m_process;
    QByteArray m_pending;
};

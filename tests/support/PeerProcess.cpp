// SPDX-License-Identifier: GPL-3.0-or-later
#include "PeerProcess.h"

#include <QDeadlineTimer>

// Runs a helper process and cuts its output into lines. start() polls the caller's condition while
// output arrives, and readLines() keeps an unfinished line for the next call. A child still
// running at destruction is killed.
PeerProcess::~PeerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PeerProcess::start(const QString& program, const QStringList& arguments, const std::function<bool()>& ready)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!ready() && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(100);
    // Asked once more, since the last lines may arrive just as the loop ends.
    return ready();
}

QList<QByteArray> PeerProcess::readLines()
{
    m_pending += m_process.readAllStandardOutput();
    QList<QByteArray> lines;
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        lines.append(m_pending.left(end));
        m_pending.remove(0, end + 1);
    }
    return lines;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineEditPeer.h"

#include <QDeadlineTimer>
#include <QUrl>

LineEditPeer::LineEditPeer() = default;

LineEditPeer::~LineEditPeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool LineEditPeer::start()
{
    m_process.setProgram(QStringLiteral(CLIPNEST_LINEEDIT_PEER));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (m_window == 0 && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(100);
        readOutput();
    }
    return m_window != 0;
}

qint64 LineEditPeer::pid() const
{
    return m_process.processId();
}

QString LineEditPeer::text()
{
    readOutput();
    return m_text;
}

void LineEditPeer::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.startsWith("window "))
            m_window = line.mid(7).toUInt();
        else if (line.startsWith("text "))
            m_text = QUrl::fromPercentEncoding(line.mid(5));
    }
}

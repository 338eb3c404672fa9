// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragDropPeer.h"

#include <QDeadlineTimer>
#include <QUrl>

DragDropPeer::~DragDropPeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DragDropPeer::start(const QStringList& arguments)
{
    m_process.setProgram(QStringLiteral(CLIPNEST_DRAGDROP_PEER));
    m_process.setArguments(arguments);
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

std::optional<DragDropPeer::Drop> DragDropPeer::lastDrop()
{
    readOutput();
    return m_drop;
}

std::optional<Qt::DropAction> DragDropPeer::dragResult()
{
    readOutput();
    return m_dragResult;
}

void DragDropPeer::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QList<QByteArray> fields = m_pending.left(end).split(' ');
        m_pending.remove(0, end + 1);
        const auto decoded = [&fields](int at) { return QUrl::fromPercentEncoding(fields.value(at)); };
        if (fields.first() == "window" && fields.size() == 4) {
            m_window = fields[1].toUInt();
            m_centre = QPoint(fields[2].toInt(), fields[3].toInt());
        } else if (fields.first() == "drop" && fields.size() == 5) {
            m_drop = Drop{Qt::DropAction(fields[1].toInt()), decoded(2).split(u' ', Qt::SkipEmptyParts), decoded(3),
                          decoded(4).split(u' ', Qt::SkipEmptyParts)};
        } else if (fields.first() == "dragged" && fields.size() == 2) {
            m_dragResult = Qt::DropAction(fields[1].toInt());
        }
    }
}

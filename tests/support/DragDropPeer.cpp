// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragDropPeer.h"

#include <QUrl>

// Starts the peer program and keeps what its output lines report: the window, the last drop and
// the result of a drag. Start-up is over once a window id has arrived, and both getters take in
// pending lines first.
bool DragDropPeer::start(const QStringList& arguments)
{
    return m_peer.start(QStringLiteral(CLIPNEST_DRAGDROP_PEER), arguments, [this] {
        readOutput();
        return m_window != 0;
    });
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
    for (const QByteArray& line : m_peer.readLines()) {
        const QList<QByteArray> fields = line.split(' ');
        const auto decoded = [&fields](int at) { return QUrl::fromPercentEncoding(fields.value(at)); };
        if (fields.first() == "window" && fields.size() == 4) {
            m_window = fields[1].toUInt();
            m_centre = QPoint(fields[2].toInt(), fields[3].toInt());
        } else if (fields.first() == "drop" && fields.size() == 5) {
            // Fields are split at spaces before decoding, so a text sent as "a%20b" stays one
            // field and becomes "a b"; the formats and URIs are then split again.
            m_drop = Drop{Qt::DropAction(fields[1].toInt()), decoded(2).split(u' ', Qt::SkipEmptyParts), decoded(3),
                          decoded(4).split(u' ', Qt::SkipEmptyParts)};
        } else if (fields.first() == "dragged" && fields.size() == 2) {
            m_dragResult = Qt::DropAction(fields[1].toInt());
        }
    }
}

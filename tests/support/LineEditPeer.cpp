// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineEditPeer.h"

#include <QUrl>

// Starts the peer program and parses its output into a window id, whose arrival ends the start-up
// wait, and the latest text.
bool LineEditPeer::start()
{
    return m_peer.start(QStringLiteral(CLIPNEST_LINEEDIT_PEER), {}, [this] {
        readOutput();
        return m_window != 0;
    });
}

QString LineEditPeer::text()
{
    readOutput();
    return m_text;
}

void LineEditPeer::readOutput()
{
    for (const QByteArray& line : m_peer.readLines()) {
        // The values follow prefixes of 7 and 5 characters.
        if (line.startsWith("window "))
            m_window = line.mid(7).toUInt();
        else if (line.startsWith("text "))
            m_text = QUrl::fromPercentEncoding(line.mid(5));
    }
}

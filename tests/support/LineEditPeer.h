// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeerProcess.h"

#include <QString>

/// Another application on the X11 display with a focused line edit, to paste into. It is ended by its own
/// process id when the object goes.
class LineEditPeer
{
public:
    /// Starts the program and waits until its window is active; false when it did not get there.
    bool start();
    quint32 window() const { return m_window; }
    qint64 pid() const { return m_peer.pid(); }
    /// The line edit's text as last reported; reading it lets the peer's output in first.
    QString text();

private:
    void readOutput();

    PeerProcess m_peer;
    quint32 m_window = 0;
    QString m_text;
};

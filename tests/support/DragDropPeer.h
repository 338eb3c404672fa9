// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PeerProcess.h"

#include <QPoint>
#include <QStringList>

#include <optional>

/// Another application on the X11 display for drags and drops: a window that takes drops, or drags files from a
/// press in it, and never takes the focus (DragDropPeerMain.cpp). It is ended by its own process id when the
/// object goes.
class DragDropPeer
{
public:
    /// What the last drop on it carried.
    struct Drop
    {
        Qt::DropAction action = Qt::IgnoreAction;
        QStringList formats;
        QString text;
        QStringList uris;
    };

    /// Starts the program with `arguments` ("--drag <file>...", "--move-to <folder>", "--at <x> <y>") and waits
    /// until its window is shown; false when it did not get there.
    bool start(const QStringList& arguments = {});
    /// The window's centre on screen.
    QPoint centre() const { return m_centre; }
    /// The last drop, as last reported; reading it lets the peer's output in first.
    std::optional<Drop> lastDrop();
    /// How the peer's own drag ended, once it has.
    std::optional<Qt::DropAction> dragResult();

private:
    void readOutput();

    PeerProcess m_peer;
    quint32 m_window = 0;
    QPoint m_centre;
    std::optional<Drop> m_drop;
    std::optional<Qt::DropAction> m_dragResult;
};

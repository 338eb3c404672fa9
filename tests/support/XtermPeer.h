// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QStringList>

/// The application the user works in during X11 tests: one xterm that stays open, ended by its own process id.
class XtermPeer
{
public:
    XtermPeer();
    ~XtermPeer();
    XtermPeer(const XtermPeer&) = delete;
    XtermPeer& operator=(const XtermPeer&) = delete;

    /// Runs `command` in the xterm (by default one that only waits), started with xterm's own `options`;
    /// false when xterm did not start.
    bool start(const QStringList& command = {QStringLiteral("sleep"), QStringLiteral("600")},
               const QStringList& options = {});
    /// The xterm's window, once it is mapped; 0 when it has none.
    quint32 window();
    /// Makes the xterm's window the active one, waiting for it to be mapped; false when it has none.
    bool activate();
    qint64 pid() const;

private:
    QProcess m_process;
};

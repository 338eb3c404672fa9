// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

/// Another application on the X11 display with a focused line edit, to paste into. It is ended by its own
/// process id when the object goes.
class LineEditPeer
{
public:
    LineEditPeer();
    ~LineEditPeer();
    LineEditPeer(const LineEditPeer&) = delete;
    LineEditPeer& operator=(const LineEditPeer&) = delete;

    /// Starts the program and waits until its window is active; false when it did not get there.
    bool start();
    quint32 window() const { return m_window; }
    qint64 pid() const;
    /// The line edit's text as last reported; reading it lets the peer's output in first.
    QString text();

private:
    void readOutput();

    QProcess m_process;
    QByteArray m_pending;
    quint32 m_window = 0;
    QString m_text;
};

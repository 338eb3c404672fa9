// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/PasteboardItem.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace Platform
{
class Pasteboard;
}

/// Another application on the X11 display that owns CLIPBOARD: one `xclip` in the foreground offering one target,
/// or the test owner (SelectionOwnerMain.cpp) for what xclip cannot do. It is ended by its own process id when the
/// object goes; a stopped one is resumed first.
class ClipboardPeer
{
public:
    ClipboardPeer();
    ~ClipboardPeer();
    ClipboardPeer(const ClipboardPeer&) = delete;
    ClipboardPeer& operator=(const ClipboardPeer&) = delete;

    /// Offers `data` under `target` (xclip's own default targets when `target` is empty); false when xclip did
    /// not start.
    bool offer(const QByteArray& target, const QByteArray& data);
    /// Runs the test owner with `arguments` (its options are listed in SelectionOwnerMain.cpp); true once it
    /// owns the selection.
    bool own(const QStringList& arguments);
    /// Runs the test owner offering what a real program offered on a copy, recorded once in
    /// tests/support/recorded/`name`: its targets in its order, each with its bytes, and those it listed but
    /// refused. `from` in the recorded bytes becomes `to` (the folder the recording's files were in, say).
    bool replay(const QString& name, const QByteArray& from = {}, const QByteArray& to = {});
    /// Offers as `offer` does, then waits until `pasteboard` has seen the new owner and reads its items; empty
    /// when it did not within five seconds.
    QList<Platform::PasteboardItem> offerTo(Platform::Pasteboard& pasteboard, const QByteArray& target,
                                            const QByteArray& data);
    /// The same for the test owner run with `arguments`.
    QList<Platform::PasteboardItem> ownFor(Platform::Pasteboard& pasteboard, const QStringList& arguments);
    /// Whether the owner has left by itself.
    bool hasExited() const;
    /// The test owner's last line of output.
    QByteArray lastLine();
    qint64 pid() const;
    /// SIGSTOP and SIGCONT to this peer's process only.
    void stop();
    void resume();
    void end();

private:
    QList<Platform::PasteboardItem> readNewOwner(Platform::Pasteboard& pasteboard, qint64 before, bool started);

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_stopped = false;
};

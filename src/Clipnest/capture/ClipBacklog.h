// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/Detection.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>

namespace Clipnest
{

/// Clips the store could not write (a full disk, a read-only folder), kept in memory in capture order until it
/// can, up to a bound on their bytes. Past the bound the capture pauses: copies are not taken until the backlog
/// is written. Each change of that state is reported once, so the user and the log hear of it once. Any thread:
/// the poll's queue asks whether capture is paused, the store's queue keeps and takes.
class ClipBacklog
{
public:
    static constexpr qint64 defaultByteLimit = 64LL << 20;

    struct Entry
    {
        Detection detection;
        std::optional<Folder> folder;
        std::optional<QString> name;
        ClipboardApp app;
        /// When it was copied, which stays its date however late it is written.
        QDateTime copiedAt = QDateTime::currentDateTimeUtc();
    };

    /// What a call changed, for the caller to tell.
    enum class Change
    {
        none,
        /// The first clip waits: the store stopped taking writes.
        started,
        /// The bound is reached: this clip and the next copies are not kept.
        paused,
    };

    explicit ClipBacklog(qint64 byteLimit = defaultByteLimit);

    /// Keeps `entry` behind the others, unless that would pass the bound.
    Change keep(Entry entry);
    /// The oldest waiting clip, taken out.
    std::optional<Entry> takeFirst();
    /// Puts back a clip that `takeFirst` gave and the store refused again.
    void putBackFirst(Entry entry);

    /// Whether the caller may queue a write of the backlog: false while one is queued already.
    bool claimWrite() { return !m_isWriteQueued.exchange(true); }
    void releaseWrite() { m_isWriteQueued = false; }

    bool isEmpty() const;
    qsizetype count() const;
    bool isPaused() const;
    qint64 bytes() const;
    qint64 byteLimit() const { return m_byteLimit; }

    /// What a detection holds in memory, roughly: its texts, raw data and picture.
    static qint64 approximateBytes(const Detection& detection);

private:
    const qint64 m_byteLimit;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries; // under m_mutex
    qint64 m_bytes = 0;          // under m_mutex
    bool m_isPaused = false;     // under m_mutex
    std::atomic_bool m_isWriteQueued{false};
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/NotificationCenter.h"
#include "Platform/cloud/CloudFolder.h"
#include "Platform/cloud/CloudMirror.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{

class CloudSyncMonitor;
class Context;
class Store;

/// Keeps a store and its mirror folder in step: every entity with a UUID attribute "id" is one record type
/// ("CD_" and the entity's name) whose records are named by that id and carry the attributes as fields ("CD_"
/// and the attribute's name; relationships stay local). A pass first merges in what other devices wrote (the
/// later "modifiedAt" wins; a tombstone deletes), then writes each object changed here since the last pass, and
/// a tombstone for each one deleted here, one file at a time, atomically. A file that does not read as a
/// record of its own name (half-written, or a sync engine's conflict copy) is skipped and read again next time.
/// Nothing inside the shared folder is followed as a link, and a file that cannot be read or written is left
/// while the rest of the pass goes on; each such problem is logged once and shown in the monitor's phases.
/// What was last written or merged, and when, is kept in a state file next to the store, so changes are found
/// across restarts. Works on a context of its own; thread-safe.
class CloudSync : public std::enable_shared_from_this<CloudSync>
{
public:
    struct Options
    {
        /// The zone folder: folder/container/zone.
        QString zoneFolder;
        /// The folder the user chose, holding the zone folder: the folders below it are never followed as links,
        /// and a file address inside it travels as its place there. The zone folder itself when empty.
        QString sharedFolder{};
        /// Where what was last written is remembered; the store's path with ".sync" when empty.
        QString statePath{};
        /// A boolean attribute that keeps an object from other devices' deletions (a clip's lock): its record is
        /// written out again instead, so every device keeps it. None when empty.
        QString keptAttribute{};
        /// Gives a record from another device what the store's objects need, or says why it cannot become one:
        /// such a record is left out and counted among the pass's problems. Every record goes in when empty.
        CloudMirror::RecordCompletion completeRecord{};
        /// How often the folder is looked at for other devices' records once started.
        std::chrono::milliseconds pollInterval = std::chrono::seconds(15);
        /// How long after a save of the store its changes are written.
        std::chrono::milliseconds saveDelay = std::chrono::seconds(1);
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        /// Told of each pass's import and export, when given.
        CloudSyncMonitor* monitor = nullptr;
    };

    struct Outcome
    {
        int written = 0;
        int merged = 0;
        /// Files left for the next pass (half-written, conflict copies, unreadable).
        int skipped = 0;
        /// Why files were not merged in, or records not written, this pass; the rest of the pass went on.
        QStringList unmerged{};
        QStringList unwritten{};
    };

    [[nodiscard]] static tl::expected<std::shared_ptr<CloudSync>, CloudError> make(std::shared_ptr<Store> store,
                                                                                   Options options);
    ~CloudSync();

    /// One pass, on the sync's queue; waits for it.
    [[nodiscard]] tl::expected<Outcome, CloudError> syncNow();
    /// Passes from now on: soon after each save of the store and every poll interval.
    void start();
    /// Ends the passes for good and waits for the one under way: it stops at its next file and is undone, to be
    /// done again at the next start. After this the sync's queue uses nothing of the store's model, so the end of
    /// the process may destroy it.
    void stop();

    /// Posted (on the default centre) to ask a started sync for a pass at once.
    static inline const QString syncRequest = QStringLiteral("applicationWillBecomeActive");

    /// The records of an entity and their fields.
    static QString recordTypeOf(const QString& entity) { return u"CD_" + entity; }

private:
    struct Entry
    {
        QByteArray hash;
        qint64 modifiedAt = 0;
        bool deleted = false;
    };
    struct Seen
    {
        qint64 modified = 0;
        qint64 size = 0;
    };

    /// A record written aside, to be put in place; `previous` is what the state said of it before.
    struct Pending
    {
        std::shared_ptr<CloudFolder> folder;
        QString temporary;
        QString name;
        QString key;
        Entry previous;
    };

    CloudSync(std::shared_ptr<Context> context, Options options);
    tl::expected<Outcome, CloudError> pass();
    /// Merges in and writes the files aside; `pass` puts them in place and saves.
    tl::expected<Outcome, CloudError> collect(std::vector<Pending>& pending);
    void loadState();
    bool saveState() const;
    void schedulePass(std::chrono::milliseconds delay);
    void poll();
    /// The zone folder, opened without following links below the shared folder.
    tl::expected<CloudFolder, QString> openZone() const;
    /// Logs the problems that were not there at the last pass.
    void report(const Outcome& outcome);

    std::shared_ptr<Context> m_context;
    Options m_options;
    /// Keyed by record type and name; touched on the context's queue only.
    QHash<QString, Entry> m_state;
    /// Files merged or found current, by path, with what they looked like then: unchanged ones are not read
    /// again.
    QHash<QString, Seen> m_seen;
    /// The problems of the last pass, so each is logged once while it lasts.
    QSet<QString> m_reported;
    /// Why the last scheduled pass failed, so a failure that lasts is logged once; empty after a pass that worked.
    QString m_failure;
    bool m_dirty = true;
    bool m_stateChanged = false;
    bool m_passScheduled = false;
    bool m_started = false;
    std::atomic_bool m_stopped = false;
    NotificationCenter::Observation m_saves;
    NotificationCenter::Observation m_requests;
};

} // namespace Platform

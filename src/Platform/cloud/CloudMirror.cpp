// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudMirror.h"

#include "Platform/base/Log.h"
#include "Platform/cloud/CloudFolder.h"
#include "Platform/cloud/CloudSync.h"
#include "Platform/cloud/CloudSyncMonitor.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

CloudMirror::CloudMirror(std::shared_ptr<Store> store, QString containerIdentifier, QString folder,
                         QString keptAttribute, RecordCompletion completeRecord)
    : m_store(std::move(store)), m_containerIdentifier(std::move(containerIdentifier)), m_folder(std::move(folder)),
      m_keptAttribute(std::move(keptAttribute)), m_completeRecord(std::move(completeRecord))
{}

CloudMirror::~CloudMirror()
{
    stopSync();
}

// m_sync is kept after the stop, so a later startSync on this object returns early and does not
// start it again.
void CloudMirror::stopSync()
{
    if (m_sync)
        m_sync->stop();
}

void CloudMirror::startSync()
{
    auto& monitor = CloudSyncMonitor::shared();
    // The monitor is reset before the early return, so it learns the account's state even when no
    // sync starts.
    monitor.reset(true, accountStatus() == AccountStatus::available);
    if (m_sync || !m_store || accountStatus() != AccountStatus::available)
        return;
    monitor.began(CloudSyncMonitor::Phase::setup, QDateTime::currentDateTimeUtc());
    // With the folder "/home/u/Sync", the container "C" and a zone named "Z", the zone folder is
    // "/home/u/Sync/C/Z" and the shared folder "/home/u/Sync".
    auto made =
        CloudSync::make(m_store, {.zoneFolder = QDir(m_folder).filePath(m_containerIdentifier + u'/' + zoneName()),
                                  .sharedFolder = QDir::cleanPath(m_folder),
                                  .keptAttribute = m_keptAttribute,
                                  .completeRecord = m_completeRecord,
                                  .monitor = &monitor});
    // Reported on success and failure alike, so the setup phase begun above always ends; the error
    // text is passed only when there is one.
    monitor.ended(CloudSyncMonitor::Phase::setup, QDateTime::currentDateTimeUtc(),
                  made ? std::nullopt : std::optional(made.error().message));
    if (!made) {
        qCWarning(Log::cloud).noquote() << "Syncing with the mirror folder cannot start:" << made.error().message;
        return;
    }
    m_sync = std::move(*made);
    m_sync->start();
}

CloudMirror::AccountStatus CloudMirror::accountStatus() const
{
    // The disk is asked on each call, so the answer changes when the folder disappears or comes
    // back.
    return !m_folder.isEmpty() && QFileInfo(m_folder).isDir() ? AccountStatus::available : AccountStatus::noAccount;
}

tl::expected<CloudQueryResults, CloudError> CloudMirror::query(const QString& zoneName, const QString& recordType,
                                                               std::function<bool(const CloudRecord&)> predicate,
                                                               int resultsLimit) const
{
    if (accountStatus() != AccountStatus::available)
        return tl::unexpected(CloudError{CloudError::Kind::noAccount, u"No mirror folder is set."_s});
    auto zone = CloudFolder::open(m_folder, {m_containerIdentifier, zoneName}, false);
    // A query makes no folders, and any failure to open the zone is reported as a zone not found.
    if (!zone)
        return tl::unexpected(CloudError{CloudError::Kind::zoneNotFound, u"The mirror holds no records yet."_s});
    auto records = zone->folder(recordType, false);
    // The list is taken once, so later pages neither repeat nor skip records written meanwhile.
    auto snapshot = std::make_shared<CloudQueryCursor::Snapshot>();
    // A record type without a folder is no error: the file list stays empty, and the result has no
    // records and no cursor.
    if (records) {
        for (const CloudFolder::Entry& entry : records->entries(u".json"_s))
            if (entry.isRegular)
                snapshot->files.append(entry.name);
        // A directory listing has no set order; sorting makes the pages run by file name.
        snapshot->files.sort();
        snapshot->folder = std::make_shared<CloudFolder>(std::move(*records));
    }
    snapshot->predicate = std::move(predicate);
    CloudQueryCursor start;
    start.m_snapshot = std::move(snapshot);
    return query(start, resultsLimit);
}

tl::expected<CloudQueryResults, CloudError> CloudMirror::query(const CloudQueryCursor& cursor, int resultsLimit) const
{
    const auto& snapshot = cursor.m_snapshot;
    if (!snapshot)
        return tl::unexpected(CloudError{CloudError::Kind::unreadable, u"The query has ended."_s});
    // The folder pointer is set only when the type's folder was opened, so the list is tested
    // first; with files in it, the pointer is not null.
    if (!snapshot->files.isEmpty() && snapshot->folder->isGone())
        return tl::unexpected(CloudError{CloudError::Kind::unreadable, u"The mirror folder is gone."_s});
    CloudQueryResults results;
    // A limit of 0 or less becomes 1, so a page can always move forward through the list.
    const int limit = std::clamp(resultsLimit, 1, maximumResults);
    qsizetype next = cursor.m_next;
    // Only what is put into the results counts towards the limit, unreadable files included. With
    // 5 files, a limit of 2 and the second one deleted, the page takes files 0 and 2 and stops
    // with `next` at 3.
    for (; next < snapshot->files.size() && static_cast<int>(results.records.size()) < limit; ++next) {
        const QString& name = snapshot->files[next];
        if (!snapshot->folder->entry(name))
            continue; // removed since the list was taken: as if deleted
        auto bytes = snapshot->folder->read(name, maximumRecordSize);
        if (!bytes) {
            results.records.push_back(tl::unexpected(CloudError{CloudError::Kind::unreadable, bytes.error()}));
            continue;
        }
        auto record = CloudRecord::fromJson(*bytes);
        if (!record) {
            results.records.push_back(
                tl::unexpected(CloudError{CloudError::Kind::unreadable, name + u": not a record"_s}));
            continue;
        }
        // Deleted records are dropped first, so the predicate never sees one.
        if (record->deleted || (snapshot->predicate && !snapshot->predicate(*record)))
            continue;
        results.records.push_back(std::move(*record));
    }
    // A cursor means that files are left, not that any will match, so the last page can be empty.
    // The cursor passed in is unchanged and can be used again for the same page.
    if (next < snapshot->files.size()) {
        CloudQueryCursor more;
        more.m_snapshot = snapshot;
        more.m_next = next;
        results.cursor = std::move(more);
    }
    return results;
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/cloud/CloudRecord.h"
#include "Platform/store/EntityDescription.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{

class CloudFolder;
class CloudSync;
class Store;

struct CloudError
{
    enum class Kind
    {
        /// No mirror folder has been set, or it is gone.
        noAccount,
        /// The zone was never written (sync never ran with this folder).
        zoneNotFound,
        /// A record or a folder of the mirror could not be read.
        unreadable,
    };
    Kind kind = Kind::unreadable;
    QString message;
};

/// Where a query stopped; hand it back to `CloudMirror::query` for the next results.
class CloudQueryCursor
{
private:
    friend class CloudMirror;
    struct Snapshot
    {
        /// None when the record type's folder was never made.
        std::shared_ptr<const CloudFolder> folder;
        QStringList files;
        std::function<bool(const CloudRecord&)> predicate;
    };
    std::shared_ptr<const Snapshot> m_snapshot;
    qsizetype m_next = 0;
};

struct CloudQueryResults
{
    /// Each matching record, or why one could not be read.
    std::vector<tl::expected<CloudRecord, CloudError>> records;
    /// Present while more results follow.
    std::optional<CloudQueryCursor> cursor;
};

/// The mirror of a store's records in a folder the user chooses (a synced folder, for example): a store opened
/// with sync on carries a mirror, one opened with sync off carries none. Once started, its `CloudSync` keeps the
/// store and the folder in step. Lives with its store.
class CloudMirror
{
public:
    enum class AccountStatus
    {
        noAccount,
        available,
    };

    /// The zone the records live in.
    static QString zoneName() { return QStringLiteral("com.apple.coredata.cloudkit.zone"); }

    /// Makes a record from another device whole before it is merged, or says why it cannot be one
    /// (CloudSync::Options).
    using RecordCompletion = std::function<std::optional<QString>(const QString& entity, Values& values)>;

    /// `keptAttribute` and `completeRecord` are the sync's (CloudSync::Options).
    CloudMirror(std::shared_ptr<Store> store, QString containerIdentifier, QString folder = {},
                QString keptAttribute = {}, RecordCompletion completeRecord = {});
    ~CloudMirror();

    /// Starts syncing the store with folder/containerIdentifier/zoneName(); without an account, does nothing.
    /// Errors are logged; the next pass tries again.
    void startSync();
    /// Stops the running sync for good and waits for its pass under way; also done when the mirror goes.
    void stopSync();
    /// The running sync, if any.
    std::shared_ptr<CloudSync> sync() const { return m_sync; }

    QString containerIdentifier() const { return m_containerIdentifier; }
    QString folder() const { return m_folder; }
    /// "No account" until a mirror folder that exists has been set.
    AccountStatus accountStatus() const;
    const std::shared_ptr<Store>& store() const { return m_store; }

    /// The largest number of results one query gives; more come through the cursor.
    static constexpr int maximumResults = 400;
    /// A record file larger than this is damage and is reported, not read.
    static constexpr qint64 maximumRecordSize = 16LL * 1024 * 1024;

    /// The records of `recordType` in `zoneName` that pass `predicate` (all when none), at most
    /// `resultsLimit` of them, in record-name order; deleted records are left out. Records live in
    /// folder/containerIdentifier/zoneName/recordType/, one "<name>.json" file each.
    [[nodiscard]] tl::expected<CloudQueryResults, CloudError>
    query(const QString& zoneName, const QString& recordType, std::function<bool(const CloudRecord&)> predicate = {},
          int resultsLimit = maximumResults) const;
    /// The results after `cursor`.
    [[nodiscard]] tl::expected<CloudQueryResults, CloudError> query(const CloudQueryCursor& cursor,
                                                                    int resultsLimit = maximumResults) const;

private:
    std::shared_ptr<Store> m_store;
    QString m_containerIdentifier;
    QString m_folder;
    QString m_keptAttribute;
    RecordCompletion m_completeRecord;
    std::shared_ptr<CloudSync> m_sync;
};

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudSync.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// Store errors and a stopped sync get the `unreadable` kind as well, so only the message tells
// them apart.
CloudError failure(const QString& message)
{
    return {CloudError::Kind::unreadable, message};
}

QString fieldKey(const AttributeDescription& attribute)
{
    return u"CD_"_s + attribute.name;
}

// The types for which `fieldOf` turns a missing value into zero.
bool isScalar(AttributeType type)
{
    return type == AttributeType::boolean || type == AttributeType::int32 || type == AttributeType::int64 ||
           type == AttributeType::real;
}

// Gives one spelling per id, upper case and without braces, whether the value is a QUuid or text;
// empty when it does not parse or is the null id. Record names, state keys and lookups are
// compared as plain strings and depend on this.
QString uuidText(const QVariant& value)
{
    const QUuid uuid = value.userType() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
    return uuid.isNull() ? QString() : uuid.toString(QUuid::WithoutBraces).toUpper();
}

/// A record's name is the object's id as the store keeps it; anything else in the folder (a sync engine's
/// conflict copy "<id>.sync-conflict-….json", "<id> (conflicted copy).json") is not one of ours.
bool isRecordName(const QString& name)
{
    // The parser also takes lower case and braces, so parsing alone is not enough. "3f2504e0-…"
    // comes back as "3F2504E0-…", differs from the name and is refused; otherwise two files could
    // stand for one object.
    return !name.isEmpty() && uuidText(name) == name;
}

/// The names sync engines give the losing side of a file both ends changed.
bool isConflictCopy(const QString& name)
{
    // Only words the reason given for leaving a file out; `isRecordName` has already refused the
    // name by then.
    return name.contains(".sync-conflict-"_L1) || name.contains(u"conflicted copy"_s, Qt::CaseInsensitive) ||
           name.contains(u"(conflict"_s, Qt::CaseInsensitive);
}

/// A file inside the shared folder travels as its place there ("Images/….png"), so each device finds it in its
/// own copy of the folder, wherever that is; any other address travels as it is.
QString urlField(const QUrl& url, const QString& sharedFolder)
{
    if (!sharedFolder.isEmpty() && url.isLocalFile()) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        // The added slash keeps a sibling out: with "/data/Shared", the file "/data/Shared2/a.png"
        // does not match. For "/data/Shared/Images/a.png" the 12 characters of the folder and the
        // slash are dropped, which leaves "Images/a.png". The path is cleaned first so that ".."
        // parts cannot fake the prefix.
        if (path.startsWith(sharedFolder + u'/')) {
            QUrl relative;
            relative.setPath(path.mid(sharedFolder.size() + 1));
            if (relative.isRelative() && !relative.path().isEmpty())
                return relative.toString(QUrl::FullyEncoded);
        }
    }
    return url.toString(QUrl::FullyEncoded);
}

/// The address of a field: a place in the shared folder is found in this device's copy of it; one that would
/// lead out of the folder counts as none.
QVariant urlStored(const QString& field, const QString& sharedFolder)
{
    const QUrl url(field);
    // A full address is stored unchanged. Without a shared folder there is nothing to resolve a
    // relative one against, so it is stored as it came.
    if (!url.isRelative() || sharedFolder.isEmpty())
        return QVariant(url);
    // Cleaning folds the ".." parts together before the check, so "Images/../../x" shows up as
    // "../x" and is refused, while "Images/../x" becomes "x" and stays inside the folder.
    const QString path = QDir::cleanPath(url.path());
    if (path.isEmpty() || path == ".."_L1 || path.startsWith("../"_L1) || QDir::isAbsolutePath(path))
        return {};
    return QVariant(QUrl::fromLocalFile(sharedFolder + u'/' + path));
}

/// A stored value as a record field, in the one shape both sides compare.
QVariant fieldOf(const QVariant& value, AttributeType type, const QString& sharedFolder)
{
    // A scalar without a value is written as zero, so null and 0 give the same field and the same
    // hash and do not count as a change. Other types without a value give no field.
    if (!value.isValid() || value.isNull())
        return type == AttributeType::real ? QVariant(0.0) : isScalar(type) ? QVariant(qint64(0)) : QVariant();
    switch (type) {
    case AttributeType::uuid: {
        const QString text = uuidText(value);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case AttributeType::date:
        // Rebuilt from milliseconds in UTC, because that is what the file holds. Finer parts or
        // another time zone would otherwise make equal moments look different.
        return QVariant(QDateTime::fromMSecsSinceEpoch(value.toDateTime().toMSecsSinceEpoch(), Qt::UTC));
    case AttributeType::string:
        return QVariant(value.toString());
    case AttributeType::boolean:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case AttributeType::int32:
    case AttributeType::int64:
        return QVariant(qint64(value.toLongLong()));
    case AttributeType::real:
        return QVariant(value.toDouble());
    case AttributeType::url:
        return QVariant(urlField(value.toUrl(), sharedFolder));
    case AttributeType::bytes:
        return QVariant(value.toByteArray());
    // References do not travel: both directions of the sync pass over these attributes before
    // converting.
    case AttributeType::reference:
        break;
    }
    return {};
}

/// A record field as the value to store; a field of the wrong shape counts as none.
QVariant storedOf(const QVariant& field, AttributeType type, const QString& sharedFolder)
{
    // A field absent from the record becomes an invalid value, for scalars too; the zero is filled
    // in only on the way out, by `fieldOf`.
    if (!field.isValid())
        return {};
    switch (type) {
    case AttributeType::uuid: {
        // Parsed again instead of copied, so text that is no id, or the null id, counts as no
        // value.
        const QUuid uuid(field.toString());
        return uuid.isNull() ? QVariant() : QVariant(uuid);
    }
    case AttributeType::date:
        return field.metaType().id() == QMetaType::QDateTime ? field : QVariant();
    case AttributeType::string:
        return field.metaType().id() == QMetaType::QString ? field : QVariant();
    case AttributeType::boolean:
        return QVariant(field.toLongLong() != 0);
    case AttributeType::int32:
    case AttributeType::int64:
        return QVariant(field.toLongLong());
    case AttributeType::real:
        return QVariant(field.toDouble());
    case AttributeType::url:
        return field.metaType().id() == QMetaType::QString ? urlStored(field.toString(), sharedFolder) : QVariant();
    case AttributeType::bytes:
        return field.metaType().id() == QMetaType::QByteArray ? field : QVariant();
    case AttributeType::reference:
        break;
    }
    return {};
}

// Covers whatever the record holds, so it must be taken before `modifiedAt` is set. With the time
// included, an unchanged object would differ from its last hash whenever the time did.
QByteArray hashOf(const CloudRecord& record)
{
    return QCryptographicHash::hash(record.toJson(), QCryptographicHash::Sha1);
}

} // namespace

tl::expected<std::shared_ptr<CloudSync>, CloudError> CloudSync::make(std::shared_ptr<Store> store, Options options)
{
    if (!store)
        return tl::unexpected(failure(u"There is no store to sync."_s));
    if (options.zoneFolder.isEmpty() || !QDir::isAbsolutePath(options.zoneFolder))
        return tl::unexpected(CloudError{CloudError::Kind::noAccount, u"No mirror folder is set."_s});
    if (options.statePath.isEmpty())
        options.statePath = store->path() + u".sync"_s;
    // Cleaning drops a trailing slash. The prefix tests add their own, and "/data/Shared//" would
    // match no path.
    if (!options.sharedFolder.isEmpty())
        options.sharedFolder = QDir::cleanPath(options.sharedFolder);
    auto context = store->newContext(u"CloudSync"_s);
    if (!context)
        return tl::unexpected(failure(context.error().message));
    // The object must be owned by a shared_ptr before `start` runs, since the callbacks there take
    // `weak_from_this`. The state is loaded through the context before the caller gets the object,
    // so the first pass already has it.
    std::shared_ptr<CloudSync> sync(new CloudSync(std::move(*context), std::move(options)));
    sync->m_context->performAndWait([&] { sync->loadState(); });
    return sync;
}

CloudSync::CloudSync(std::shared_ptr<Context> context, Options options)
    : m_context(std::move(context)), m_options(std::move(options))
{}

CloudSync::~CloudSync() = default;

// Runs a pass at once and returns its outcome, without touching a pass that is already scheduled.
// Marking the store dirty first makes the pass compare the stored objects even when no save was
// announced. After `stop` it gives an error.
tl::expected<CloudSync::Outcome, CloudError> CloudSync::syncNow()
{
    std::optional<tl::expected<Outcome, CloudError>> result;
    if (m_stopped)
        return tl::unexpected(failure(u"Syncing has stopped."_s));
    m_context->performAndWait([&] {
        m_dirty = true;
        result = pass();
    });
    return std::move(*result);
}

// Sets up three triggers for a pass: saves of this store, explicit requests, and the poll, which
// notices files that came into the folder. A second call does nothing. The callbacks hold weak
// pointers, so neither an observer nor a waiting timer keeps the sync alive.
void CloudSync::start()
{
    m_context->performAndWait([this] {
        if (m_started)
            return;
        m_started = true;
        m_saves = NotificationCenter::defaultCenter().addObserver(
            Store::remoteChangeNotification, &m_context->queue(),
            [weak = weak_from_this(), path = m_context->store()->path()](const Notification& notification) {
                // The notification is not tied to one store, so the path decides whether the save
                // concerns this one.
                const auto self = weak.lock();
                if (!self || notification.userInfo.value(u"path"_s).toString() != path)
                    return;
                self->m_dirty = true;
                self->schedulePass(self->m_options.saveDelay);
            });
        // A request does not mark the store dirty: the pass looks through the folder, and compares
        // stored objects only if something came in or an earlier save left the flag set.
        m_requests = NotificationCenter::defaultCenter().addObserver(
            syncRequest, &m_context->queue(), [weak = weak_from_this()](const Notification&) {
                if (const auto self = weak.lock())
                    self->schedulePass(std::chrono::milliseconds(0));
            });
        schedulePass(std::chrono::milliseconds(0));
        m_context->queue().asyncAfter(m_options.pollInterval, [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->poll();
        });
    });
}

// The flag comes first, outside the context, so that a pass under way sees it at its next file or
// object and gives up. Waiting on the context then lets that pass finish its rollback before the
// observers are dropped. Nothing resets the flag, so a stopped sync cannot be started again.
void CloudSync::stop()
{
    m_stopped = true;
    m_context->performAndWait([this] {
        m_saves = {};
        m_requests = {};
    });
}

// Each poll plans the next one, so the chain ends by itself once the sync has stopped or is gone.
void CloudSync::poll()
{
    if (m_stopped)
        return;
    schedulePass(std::chrono::milliseconds(0));
    m_context->queue().asyncAfter(m_options.pollInterval, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->poll();
    });
}

// Joins requests: while a pass is waiting, further ones add nothing, so five saves within
// `saveDelay` cost one pass. The first delay counts; a later request with delay 0 does not bring
// the waiting pass forward. It is called on the context's queue, where the flag is also cleared.
void CloudSync::schedulePass(std::chrono::milliseconds delay)
{
    if (m_passScheduled)
        return;
    m_passScheduled = true;
    m_context->queue().asyncAfter(delay, [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self || self->m_stopped)
            return;
        // Cleared before the pass runs, so a change announced from here on plans another pass
        // instead of being lost.
        self->m_passScheduled = false;
        const auto outcome = self->pass();
        if (!outcome) {
            // The pass is undone and the next one tries again; the same failure again has nothing new to say.
            if (!self->m_stopped && outcome.error().message != self->m_failure) {
                self->m_failure = outcome.error().message;
                qCWarning(Log::cloud).noquote() << "Syncing with the mirror folder failed:" << self->m_failure;
            }
            return;
        }
        // Forgetting the last failure after a success lets the same message be logged again if the
        // trouble returns.
        self->m_failure.clear();
        if (outcome->written || outcome->merged)
            qCInfo(Log::cloud).noquote() << "Synced with the mirror folder:" << outcome->written << "written,"
                                         << outcome->merged << "merged," << outcome->skipped << "left for later";
    });
}

// Without a shared folder the zone itself is the root. Otherwise the zone must lie below the
// shared folder, and only the part below it is handed over in pieces: "/data/Shared" and
// "/data/Shared/box/zone" give "box" and "zone". The test is on plain text, so both must spell the
// common part alike.
tl::expected<CloudFolder, QString> CloudSync::openZone() const
{
    const QString shared = m_options.sharedFolder.isEmpty() ? m_options.zoneFolder : m_options.sharedFolder;
    if (m_options.zoneFolder == shared)
        return CloudFolder::open(shared, {}, true);
    if (!m_options.zoneFolder.startsWith(shared + u'/'))
        return tl::unexpected(u"The mirror folder %1 is not inside %2."_s.arg(m_options.zoneFolder, shared));
    return CloudFolder::open(shared, m_options.zoneFolder.mid(shared.size() + 1).split(u'/', Qt::SkipEmptyParts), true);
}

// Goes through the entities one by one: first it merges changed files into the context, then it
// writes changed objects to temporary files and lists them in `pending`. Nothing is final here;
// `pass` renames the files and saves the store and the state. Trouble with one file or folder is
// noted in the outcome and the work goes on, while an error return makes `pass` undo the whole
// run.
tl::expected<CloudSync::Outcome, CloudError> CloudSync::collect(std::vector<Pending>& pending)
{
    Outcome outcome;
    auto zone = openZone();
    if (!zone)
        return tl::unexpected(failure(zone.error()));
    const qint64 now = m_options.now().toMSecsSinceEpoch();
    bool stateChanged = false;
    for (const EntityDescription* entity : m_context->store()->model().entities) {
        const int idIndex = entity->indexOf(u"id"_s);
        // The id names the record file, so an entity without a uuid attribute called "id" cannot
        // be mirrored.
        if (idIndex < 0 || entity->attributes[idIndex].type != AttributeType::uuid)
            continue;
        const QString type = recordTypeOf(entity->name);
        auto opened = zone->folder(type, true);
        if (!opened) { // the other record types still sync
            outcome.unwritten.append(opened.error());
            continue;
        }
        const auto folder = std::make_shared<CloudFolder>(std::move(*opened));
        auto objects = m_context->fetch(FetchRequest(entity->name));
        if (!objects)
            return tl::unexpected(failure(objects.error().message));
        QHash<QString, ObjectId> local;
        QSet<QString> kept;
        // -1 stands for no such attribute, either because none is configured or because this
        // entity lacks it; `kept` then stays empty.
        const int keptIndex = m_options.keptAttribute.isEmpty() ? -1 : entity->indexOf(m_options.keptAttribute);
        for (const ManagedObject& object : *objects) {
            const QString name = uuidText(object.value(idIndex));
            if (name.isEmpty())
                continue;
            local.insert(name, object.objectId());
            if (keptIndex >= 0 && object.value(keptIndex).toBool())
                kept.insert(name);
        }

        // Other devices' records first, so a change here is never written over one that came in meanwhile.
        QSet<QString> merged;
        // Keys whose file must go out again even though the object's hash is unchanged.
        QSet<QString> stale;
        bool deletedHere = false;
        for (const CloudFolder::Entry& file : folder->entries(u".json"_s)) {
            if (m_stopped)
                return tl::unexpected(failure(u"Syncing has stopped."_s));
            const QString path = folder->filePath(file.name);
            // A file with the time and size of the last look is skipped unread. `m_seen` lives in
            // memory only, so the first pass after a start or a failed pass reads each record
            // file.
            const Seen seen{file.modified, file.size};
            const auto known = m_seen.constFind(path);
            if (known != m_seen.constEnd() && known->modified == seen.modified && known->size == seen.size)
                continue;
            // Not remembered as seen: each of these is looked at again next time.
            const QString name = file.name.chopped(5);
            if (!file.isRegular) {
                ++outcome.skipped;
                outcome.unmerged.append(u"%1: not a regular file; it was left out"_s.arg(path));
                continue;
            }
            if (!isRecordName(name)) {
                ++outcome.skipped;
                outcome.unmerged.append(isConflictCopy(name)
                                            ? u"%1: a conflict copy made by the sync engine; it was left out, and "
                                              u"the device that wrote it writes its version again"_s.arg(path)
                                            : u"%1: not a record of this folder; it was left out"_s.arg(path));
                continue;
            }
            const auto bytes = folder->read(file.name, CloudMirror::maximumRecordSize);
            if (!bytes) {
                ++outcome.skipped;
                outcome.unmerged.append(bytes.error());
                continue;
            }
            const std::optional<CloudRecord> record = CloudRecord::fromJson(*bytes);
            // The name inside must match the file name, which a half-copied or renamed file may
            // fail. The type is checked for live records only, because `fromJson` leaves it empty
            // on a tombstone.
            if (!record || record->recordName != name || (!record->deleted && record->recordType != type)) {
                ++outcome.skipped;
                outcome.unmerged.append(u"%1: not a whole record; it is read again at the next pass"_s.arg(path));
                continue;
            }
            const QString key = type + u'/' + name;
            // A record without a time counts as oldest: it is merged when its key is unknown, but
            // does not replace one synced with a later time.
            const qint64 modified = record->modifiedAt ? record->modifiedAt->toMSecsSinceEpoch() : 0;
            const auto current = m_state.constFind(key);
            // The file's time is measured against the one remembered for the key. With 1500
            // remembered, a file at 2000 is merged, one at 1500 changes nothing, and one at 900 is
            // stale and gets overwritten.
            if (current == m_state.constEnd() || modified > current->modifiedAt) {
                const auto existing = local.constFind(name);
                if (record->deleted && kept.contains(name)) {
                    // The user kept it here on purpose: the deletion is undone everywhere instead, by writing
                    // the record again later than the tombstone.
                    qCInfo(Log::cloud).noquote()
                        << u"%1: deleted on another device, but kept because its \"%2\" is set here; it is "
                           u"written out again"_s.arg(path, m_options.keptAttribute);
                    // The empty hash matches no object, so the record is written below. Keeping
                    // the tombstone's time puts the new one after it: for a tombstone at 5000 and
                    // a clock at 4000, the record gets 5001.
                    m_state.insert(key, {{}, modified, false});
                    stale.insert(key);
                    stateChanged = true;
                    m_seen.insert(path, seen);
                    continue;
                }
                if (!record->deleted && current != m_state.constEnd() && current->deleted)
                    qCInfo(Log::cloud).noquote()
                        << u"%1: deleted here, but changed on another device after that; it comes back"_s.arg(path);
                if (record->deleted) {
                    if (existing != local.constEnd()) {
                        // An object that is already gone is what the deletion wanted, so
                        // `notFound` counts as success.
                        if (auto removed = m_context->remove(*existing);
                            !removed && removed.error().kind != StoreError::Kind::notFound) {
                            ++outcome.skipped;
                            outcome.unmerged.append(
                                u"%1: the deletion could not be applied: %2"_s.arg(path, removed.error().message));
                            continue;
                        }
                        local.remove(name);
                        deletedHere = true;
                    }
                    // The deletion is remembered even when there was no object here. Without the
                    // entry, an older live copy turning up later would look like a new record and
                    // be inserted.
                    m_state.insert(key, {{}, modified, true});
                } else {
                    // Each attribute but the references gets a value, an invalid one where the
                    // record has no usable field, so an update also clears what the other device
                    // cleared. The id is taken from the file name, which has been checked, and not
                    // from the "CD_id" field.
                    Values values;
                    for (const AttributeDescription& attribute : entity->attributes)
                        if (attribute.type != AttributeType::reference)
                            values.emplace_back(attribute.name,
                                                attribute.name == "id"_L1
                                                    ? QVariant(QUuid(name))
                                                    : storedOf(record->fields.value(fieldKey(attribute)),
                                                               attribute.type, m_options.sharedFolder));
                    // Runs before the store is touched and may change `values` in place. A refused
                    // record is not marked as seen, so it is tried again at the next pass.
                    if (m_options.completeRecord) {
                        if (const std::optional<QString> refused = m_options.completeRecord(entity->name, values)) {
                            ++outcome.skipped;
                            outcome.unmerged.append(u"%1: %2; it was left out"_s.arg(path, *refused));
                            continue;
                        }
                    }
                    tl::expected<void, StoreError> applied;
                    if (existing != local.constEnd()) {
                        applied = m_context->update(*existing, values);
                    } else if (auto inserted = m_context->insert(entity->name, values)) {
                        local.insert(name, *inserted);
                    } else {
                        applied = tl::unexpected(inserted.error());
                    }
                    if (!applied) {
                        ++outcome.skipped;
                        outcome.unmerged.append(
                            u"%1: the record could not be stored: %2"_s.arg(path, applied.error().message));
                        continue;
                    }
                    // The hash is left empty for now; the write loop fills it from the object as
                    // stored.
                    m_state.insert(key, {{}, modified, false});
                    merged.insert(key);
                }
                // Counts applied deletions too, including those that found no object here.
                ++outcome.merged;
                stateChanged = true;
            } else if (modified < current->modifiedAt) {
                stale.insert(key); // the engine kept an older copy: ours goes out again
            }
            m_seen.insert(path, seen);
        }

        // Reading and hashing each object is the costly part, so it is skipped when neither the
        // store nor the folder gave a reason for it.
        if (!m_dirty && merged.isEmpty() && stale.isEmpty() && !deletedHere)
            continue;
        // The list fetched earlier no longer fits. A record just inserted would be missing from it
        // and be taken for a local deletion, and one just removed would be written out again.
        if (!merged.isEmpty() || deletedHere) {
            objects = m_context->fetch(FetchRequest(entity->name));
            if (!objects)
                return tl::unexpected(failure(objects.error().message));
        }
        // Each file is written aside first and all of them reach the disk together, before one rename each
        // puts them in place: a reader sees a whole record or none, without waiting for the disk per file. One
        // that cannot be written is left for the next pass; the others go on.
        const auto write = [&](const CloudRecord& record, const QString& key) -> bool {
            const QString name = record.recordName + u".json"_s;
            const QString temporary = name + u".writing"_s;
            if (auto written = folder->create(temporary, record.toJson()); !written) {
                outcome.unwritten.append(written.error());
                return false;
            }
            // The entry is copied as it was before this write; callers update it only after
            // `write` returns. `pass` puts the copy back if the rename fails.
            pending.push_back({folder, temporary, name, key, m_state.value(key)});
            ++outcome.written;
            stateChanged = true;
            return true;
        };
        QSet<QString> present;
        for (const ManagedObject& object : *objects) {
            if (m_stopped)
                return tl::unexpected(failure(u"Syncing has stopped."_s));
            const QString name = uuidText(object.value(idIndex));
            if (name.isEmpty())
                continue;
            // Marked before the steps below can skip the object, so one that is unchanged or could
            // not be written is not mistaken for a deleted one.
            present.insert(name);
            CloudRecord record{name, type, {}, false, std::nullopt};
            for (int i = 0; i < static_cast<int>(entity->attributes.size()); ++i) {
                const AttributeDescription& attribute = entity->attributes[i];
                if (attribute.type == AttributeType::reference)
                    continue;
                QVariant value = object.value(i);
                if (attribute.loadsOnDemand) {
                    auto loaded = m_context->value(object.objectId(), attribute.name);
                    value = loaded ? *loaded : QVariant();
                }
                if (QVariant field = fieldOf(value, attribute.type, m_options.sharedFolder); field.isValid())
                    record.fields.insert(fieldKey(attribute), field);
            }
            const QString key = type + u'/' + name;
            const QByteArray hash = hashOf(record);
            // An object not synced before gets a new entry here. Its empty hash cannot equal a
            // 20-byte SHA-1, so the object is written.
            Entry& entry = m_state[key];
            // Writing it back would give the file a newer time, which the other devices would
            // merge and could answer in turn, without end.
            if (merged.contains(key)) { // it came in just now: what is stored is what was read
                entry.hash = hash;
                continue;
            }
            // An entry marked deleted while its object exists means the object came back, so it is
            // written even if nothing else differs.
            if (!entry.deleted && entry.hash == hash && !stale.contains(key))
                continue;
            // Later than anything written before, even when the clock went back.
            record.modifiedAt = QDateTime::fromMSecsSinceEpoch(std::max(now, entry.modifiedAt + 1), Qt::UTC);
            if (!write(record, key))
                continue;
            entry = {hash, record.modifiedAt->toMSecsSinceEpoch(), false};
        }
        // Finds deletions made here: an entry of this type that is not marked deleted but has no
        // object left. Only what the state knows can get a tombstone. The slash in the prefix
        // keeps a type apart from a longer one that begins with the same letters. A tombstone goes
        // out again when an older copy has replaced it.
        for (auto it = m_state.begin(); it != m_state.end(); ++it) {
            if ((it->deleted && !stale.contains(it.key())) || !it.key().startsWith(type + u'/'))
                continue;
            const QString name = it.key().mid(type.size() + 1);
            if (present.contains(name))
                continue;
            CloudRecord tombstone{name, type, {}, true, QDateTime()};
            tombstone.modifiedAt = QDateTime::fromMSecsSinceEpoch(std::max(now, it->modifiedAt + 1), Qt::UTC);
            if (!write(tombstone, it.key()))
                continue;
            *it = {{}, tombstone.modifiedAt->toMSecsSinceEpoch(), true};
        }
    }
    // Set only on success; after an error `pass` reloads the state and does not look at this flag.
    m_stateChanged = stateChanged;
    return outcome;
}

namespace
{

/// The phase's error for the monitor: the first problem, and how many more there were.
std::optional<QString> problemsText(const QStringList& problems)
{
    // None tells the monitor that the phase ended well. Three problems read as the first one
    // followed by "(and 2 more)".
    if (problems.isEmpty())
        return std::nullopt;
    if (problems.size() == 1)
        return problems.front();
    return u"%1 (and %2 more)"_s.arg(problems.front()).arg(problems.size() - 1);
}

} // namespace

// One whole sync: collect, put the files in place, save the store, then save the state. Either it
// goes through, with single problems listed in the outcome, or the context, the state and the
// leftover temporary files are cleared away. Both monitor phases begun here are ended on either
// path.
tl::expected<CloudSync::Outcome, CloudError> CloudSync::pass()
{
    using Phase = CloudSyncMonitor::Phase;
    if (m_options.monitor) {
        m_options.monitor->began(Phase::import, m_options.now());
        m_options.monitor->began(Phase::export_, m_options.now());
    }
    std::vector<Pending> pending;
    auto outcome = collect(pending);
    if (m_options.monitor)
        m_options.monitor->ended(Phase::import, m_options.now(),
                                 outcome ? problemsText(outcome->unmerged) : std::optional(outcome.error().message));
    if (outcome && !pending.empty()) {
        // Called once for the batch, and before the first rename, so that a final name does not
        // point at content that has not reached the disk.
        pending.front().folder->flush();
        for (const Pending& file : pending) {
            // A failed rename costs only that file: its temporary file goes, the count is
            // corrected and the old entry returns. The problem listed in `unwritten` keeps the
            // store dirty for the next pass.
            if (auto replaced = file.folder->replace(file.temporary, file.name); !replaced) {
                file.folder->remove(file.temporary);
                outcome->unwritten.append(replaced.error());
                --outcome->written;
                m_state.insert(file.key, file.previous); // written again next time
                continue;
            }
            // Remembers the file's new time and size, so the next pass does not read our own
            // writing as news from another device.
            if (const auto entry = file.folder->entry(file.name))
                m_seen.insert(file.folder->filePath(file.name), {entry->modified, entry->size});
        }
    }
    if (outcome && m_context->hasChanges())
        if (auto saved = m_context->save(); !saved)
            outcome = tl::unexpected(failure(saved.error().message));
    if (!outcome) {
        for (const Pending& file : pending)
            file.folder->remove(file.temporary);
        // `collect` has already changed the context and `m_state`, so both go back to what was
        // last saved. Reloading also empties `m_seen`; otherwise files merged in this pass would
        // be skipped next time although their changes were undone.
        m_context->rollback();
        loadState(); // what this pass did is done again next time
        if (m_options.monitor)
            m_options.monitor->ended(Phase::export_, m_options.now(), outcome.error().message);
        return outcome;
    }
    // Stays set while something could not be written, so the next pass compares the objects again
    // without waiting for a save.
    m_dirty = !outcome->unwritten.isEmpty();
    if (m_options.monitor)
        m_options.monitor->ended(Phase::export_, m_options.now(), problemsText(outcome->unwritten));
    // Comes after the store's save on purpose. A state naming a record the store does not hold
    // would read as a local deletion and send a tombstone to the other devices. Failing here is
    // only logged, as the state in memory is still right.
    if (m_stateChanged && !saveState())
        qCWarning(Log::cloud).noquote() << "The sync state could not be kept in" << m_options.statePath;
    report(*outcome);
    return outcome;
}

// Logs a problem when it first appears and stays quiet while it lasts. The set is replaced by this
// pass's problems, so one that was solved and comes back is logged again.
void CloudSync::report(const Outcome& outcome)
{
    QSet<QString> current;
    for (const QStringList* problems : {&outcome.unmerged, &outcome.unwritten})
        for (const QString& problem : *problems) {
            current.insert(problem);
            if (!m_reported.contains(problem))
                qCWarning(Log::cloud).noquote() << "Syncing with the mirror folder:" << problem;
        }
    m_reported = std::move(current);
}

// Starts from nothing, so a missing or damaged file leaves the state empty. The next pass then
// takes each key as unknown: it merges the files it finds and writes the objects that did not come
// from one.
void CloudSync::loadState()
{
    m_state.clear();
    m_seen.clear();
    QFile file(m_options.statePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // A state of another folder says nothing about this one: everything is written anew.
    if (object.value("zoneFolder"_L1).toString() != m_options.zoneFolder)
        return;
    const QJsonObject records = object.value("records"_L1).toObject();
    for (auto it = records.begin(); it != records.end(); ++it) {
        // Three places: the hash in hex, the time in milliseconds, and whether it is deleted.
        // Missing places read as an empty hash, 0 and false, which leads to the record being
        // compared anew.
        const QJsonArray entry = it.value().toArray();
        m_state.insert(it.key(), {QByteArray::fromHex(entry.at(0).toString().toLatin1()),
                                  static_cast<qint64>(entry.at(1).toDouble()), entry.at(2).toBool()});
    }
}

// The zone folder is stored with the entries because `loadState` accepts them only for that
// folder. QSaveFile replaces the old file on commit, so a failure on the way leaves the previous
// state readable and returns false.
bool CloudSync::saveState() const
{
    QJsonObject records;
    for (auto it = m_state.begin(); it != m_state.end(); ++it)
        records.insert(it.key(), QJsonArray{QString::fromLatin1(it->hash.toHex()), static_cast<double>(it->modifiedAt),
                                            it->deleted});
    const QJsonObject object{{u"zoneFolder"_s, m_options.zoneFolder}, {u"records"_s, records}};
    QSaveFile file(m_options.statePath);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) >= 0 &&
           file.commit();
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Database.h"

#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Log.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudMirror.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

const QString Database::didSetupContainer = u"didSetupContainer"_s;
const QString Database::didToggleSync = u"didToggleSync"_s;
const QString Database::didFailToOpenStore = u"didFailToOpenStore"_s;
const QString Database::cloudContainerIdentifier = u"iCloud.com.quietmill42.Clipnest"_s;

struct Database::Shared : std::enable_shared_from_this<Database::Shared>
{
    Options options;
    /// The Database while it lives, for the look at a refused store that may come after it.
    std::atomic<Database*> owner = nullptr;
    std::atomic_bool isWatchingRefusedStore = false;
    mutable std::mutex mutex;
    /// Held for a whole set-up, so two callers never build the store at the same time.
    std::recursive_mutex setupMutex;
    std::shared_ptr<Platform::Store> store;
    std::shared_ptr<Platform::CloudMirror> mirror;
    std::shared_ptr<Platform::Context> context;
    /// Counts read saved clips on a connection of their own, so a long count never holds up a load. Made with
    /// the first count: an idle program that shows no window needs no third connection.
    std::shared_ptr<Platform::Context> countContext; // under mutex
    bool isCountContextTried = false;                // under mutex
    std::unique_ptr<Toolcrate::Debouncer> saveDebouncer;
    /// Set with the first request after a save and never pushed back, so a save waits at most saveMaxWait.
    std::unique_ptr<Toolcrate::Debouncer> saveDeadline;
    bool isSavePending = false; // under mutex
    std::unique_ptr<Toolcrate::Debouncer> toggleSyncDebouncer;
    /// Set by a failed save and cleared by the next one that succeeds, so a run of failures is logged once.
    std::shared_ptr<std::atomic_bool> isSaveFailing = std::make_shared<std::atomic_bool>(false);
    Platform::DispatchQueue filesQueue{u"Database.ClipFiles"_s};

    std::shared_ptr<Platform::Context> currentContext() const
    {
        std::lock_guard lock(mutex);
        return context;
    }

    std::shared_ptr<Platform::Context> currentCountContext()
    {
        std::lock_guard lock(mutex);
        if (!countContext && !isCountContextTried && store && context) {
            isCountContextTried = true;
            // Without a connection of their own, counts run on the background context.
            if (auto made = store->newContext(u"Database.CountContext"_s))
                countContext = *made;
        }
        return countContext ? countContext : context;
    }

    void removeClipFiles(QList<QUuid> ids);
    /// Removes the preview pictures of `links` that no clip left in `context` uses; on the context's queue.
    void removeUnusedLinkPreviews(Platform::Context& context, QList<QUrl> links);
    /// Empties the picture folder of everything the clips left in `context` do not use; on its queue.
    void removeUnusedApps(Platform::Context& context);
    void removeUnusedImages(Platform::Context& context);
    std::function<void(const QSet<QString>&)> imageCleaner; // under mutex
    void batchDelete(const std::optional<Platform::Predicate>& predicate, Platform::Context& context,
                     const QString& entity);
    void deleteObject(Platform::Context& context, const Platform::ObjectId& objectId);
    /// Runs `work` later on the current background context's queue, unless the Database is gone by then.
    void enqueue(std::function<void(Shared&, Platform::Context&)> work);
};

namespace
{

/// Saves what `context` holds, on its queue. A failed save leaves the changes in the open transaction, so the
/// next save writes them: the failure is absorbed here, and logged once for a run of failed saves.
void saveKeeping(Platform::Context& context, std::atomic_bool& isFailing)
{
    if (!context.hasChanges())
        return;
    if (const auto saved = context.save(); saved) {
        if (isFailing.exchange(false))
            qCInfo(Platform::Log::model) << "The clip store saves its changes again";
    } else if (!isFailing.exchange(true)) {
        qCWarning(Platform::Log::model).noquote()
            << u"The clip store could not save its changes (%1); they are kept for the next save"_s.arg(
                   saved.error().message);
    }
}

void saveNow(const std::shared_ptr<Platform::Context>& context, std::shared_ptr<std::atomic_bool> isFailing)
{
    if (!context)
        return;
    context->queue().async([weak = std::weak_ptr(context), isFailing = std::move(isFailing)] {
        if (const auto alive = weak.lock())
            saveKeeping(*alive, *isFailing);
    });
}

/// Tells the user (through whoever observes the notification) and the log which file could not be used and why.
void postStoreError(const QString& path, const Platform::StoreError& error, const QString& keptAsidePath)
{
    QString message;
    if (!keptAsidePath.isEmpty())
        message = u"Clipnest could not read its clip store %1 (%2). The file was kept as %3, and a new, empty store "
                  u"was opened."_s.arg(path, error.message, keptAsidePath);
    else if (error.kind == Platform::StoreError::Kind::newerSchema)
        message = u"Clipnest left its clip store %1 untouched: %2. New clips are not kept until you quit and start "
                  u"the newer version, or move the file away."_s.arg(path, error.message);
    else
        message = u"Clipnest could not open its clip store %1 (%2). New clips are not kept until this is fixed."_s.arg(
            path, error.message);
    qCWarning(Platform::Log::store).noquote() << message;
    Platform::NotificationCenter::defaultCenter().post(
        Database::didFailToOpenStore,
        {{u"message"_s, message}, {u"keptAsidePath"_s, keptAsidePath}, {u"reason"_s, error.message}});
}

using Platform::KeyPath;
using Platform::Predicate;

QUuid clipId(const Platform::ManagedObject& object)
{
    return object.value(u"id"_s).toUuid();
}

std::atomic<Database*>& savedAtExit()
{
    static std::atomic<Database*> database = nullptr;
    return database;
}

} // namespace

Database::Database(Options options) : m_shared(std::make_shared<Shared>())
{
    Platform::DispatchQueue& queue = options.debounceQueue ? *options.debounceQueue : Platform::DispatchQueue::main();
    m_shared->saveDebouncer = std::make_unique<Toolcrate::Debouncer>(options.saveDelay, queue);
    m_shared->saveDeadline = std::make_unique<Toolcrate::Debouncer>(options.saveMaxWait, queue);
    m_shared->toggleSyncDebouncer = std::make_unique<Toolcrate::Debouncer>(options.toggleSyncDelay, queue);
    m_shared->options = std::move(options);
    m_shared->owner = this;
}

Database::~Database()
{
    m_shared->owner = nullptr;
    Database* self = this;
    savedAtExit().compare_exchange_strong(self, nullptr);
    m_shared->saveDebouncer->cancel();
    m_shared->saveDeadline->cancel();
    m_shared->toggleSyncDebouncer->cancel();
    // Work already on the store's queue may still call back into this object, as a capture's save does: it
    // finishes while the object lives. Waited for, so the save is not lost on a queue stopped at exit.
    saveAndWait();
}

void Database::setup(bool enablesSync)
{
    std::lock_guard setupLock(m_shared->setupMutex);
    // The swap must not lose what the old context has not written yet.
    if (const auto old = m_shared->currentContext())
        old->performAndWait([&] { saveKeeping(*old, *m_shared->isSaveFailing); });

    const QString directory =
        m_shared->options.directory.isEmpty() ? Platform::Paths::dataDir() : m_shared->options.directory;
    const QString path = QDir(directory).filePath(StoreSchema::fileName());
    auto opened = Platform::Store::openKeepingAside(path, StoreSchema::model());
    std::shared_ptr<Platform::Context> context;
    if (opened) {
        if (opened->keptAsidePath)
            postStoreError(path, *opened->keptAsideReason, *opened->keptAsidePath);
        auto made = opened->store->newContext(u"Database.BackgroundContext"_s);
        if (made)
            context = *made;
        else
            postStoreError(path, made.error(), {});
    } else {
        postStoreError(path, opened.error(), {});
    }

    if (!context && !container())
        watchRefusedStore(path, enablesSync);
    if (context) {
        // Its pass must end before the new mirror's first one begins on the same folder.
        if (const auto old = mirror())
            old->stopSync();
        std::lock_guard lock(m_shared->mutex);
        m_shared->store = opened->store;
        m_shared->mirror =
            enablesSync ? std::make_shared<Platform::CloudMirror>(opened->store, cloudContainerIdentifier,
                                                                  Platform::CloudAccount::folder().value_or(QString()),
                                                                  u"locked"_s, &Database::completeSyncedRecord)
                        : nullptr;
        if (m_shared->mirror)
            m_shared->mirror->startSync();
        else
            Platform::CloudSyncMonitor::shared().reset(false, Platform::CloudAccount::folder().has_value());
        m_shared->context = std::move(context);
        m_shared->countContext.reset();
        m_shared->isCountContextTried = false;
        reportRowsThatAreNoClips(m_shared->context);
    }
    // Posted also when opening failed, so waiting loaders go on (and find the earlier store, or none).
    Platform::NotificationCenter::defaultCenter().post(didSetupContainer);
}

bool Database::setupIfNeeded(bool enablesSync)
{
    std::lock_guard setupLock(m_shared->setupMutex);
    if (container())
        return false;
    setup(enablesSync);
    return true;
}

namespace
{

/// What tells a file the user moved, replaced or changed apart from the same file left as it was.
QString fileSignature(const QString& path)
{
    // A folder that becomes writable (remounted, its rights changed) can take a store it refused before.
    const bool isFolderWritable =
        ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK | X_OK) == 0;
    const QFileInfo info(path);
    if (!info.exists())
        return QString::number(isFolderWritable);
    return u"%1 %2 %3 %4 %5"_s.arg(isFolderWritable)
        .arg(info.isFile())
        .arg(static_cast<int>(info.permissions()))
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

void Database::watchRefusedStore(const QString& path, bool enablesSync)
{
    if (m_shared->isWatchingRefusedStore.exchange(true))
        return; // one look at a time
    Platform::DispatchQueue& queue =
        m_shared->options.debounceQueue ? *m_shared->options.debounceQueue : Platform::DispatchQueue::main();
    const auto check = std::make_shared<std::function<void()>>();
    *check = [weak = std::weak_ptr(m_shared), path, enablesSync, signature = fileSignature(path), &queue,
              check = std::weak_ptr(check)] {
        const auto shared = weak.lock();
        Database* database = shared ? shared->owner.load() : nullptr;
        if (!database || shared->currentContext()) {
            if (shared)
                shared->isWatchingRefusedStore = false;
            return;
        }
        if (fileSignature(path) != signature) {
            shared->isWatchingRefusedStore = false;
            database->setup(enablesSync); // looks again by itself when this still fails
            return;
        }
        if (const auto next = check.lock())
            queue.asyncAfter(shared->options.refusedStoreCheck, [next] { (*next)(); });
    };
    queue.asyncAfter(m_shared->options.refusedStoreCheck, [check] { (*check)(); });
}

std::shared_ptr<Platform::Store> Database::container() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->store;
}

std::shared_ptr<Platform::CloudMirror> Database::mirror() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->mirror;
}

std::shared_ptr<Platform::Context> Database::backgroundContext() const
{
    return m_shared->currentContext();
}

void Database::giveMemoryBack()
{
    std::shared_ptr<Platform::Context> counting;
    {
        std::lock_guard lock(m_shared->mutex);
        counting = m_shared->countContext;
    }
    // The main window's page counts read through a connection of their own, with a page cache of its own.
    if (counting)
        counting->perform([weak = std::weak_ptr(counting)] {
            if (const auto alive = weak.lock())
                alive->releaseMemory();
        });
    const std::shared_ptr<Platform::Context> context = m_shared->currentContext();
    if (!context) {
        Platform::Heap::giveMemoryBack();
        return;
    }
    context->perform([weak = std::weak_ptr(context)] {
        if (const auto alive = weak.lock())
            alive->releaseMemory();
        Platform::Heap::giveMemoryBack();
    });
}

void Database::save()
{
    saveNow(m_shared->currentContext(), m_shared->isSaveFailing);
}

void Database::saveAndWait()
{
    const auto context = m_shared->currentContext();
    if (!context)
        return;
    // At exit a failed save is rolled back with the process: the log is all that is left to tell.
    context->performAndWait([&] { saveKeeping(*context, *m_shared->isSaveFailing); });
}

void Database::finishBackgroundWork()
{
    if (const auto mirror = this->mirror())
        mirror->stopSync();
    waitForClipFiles();
    std::shared_ptr<Platform::Context> counts;
    {
        std::lock_guard lock(m_shared->mutex);
        counts = m_shared->countContext;
    }
    if (counts)
        counts->performAndWait([] {});
}

void Database::saveAtProcessExit()
{
    savedAtExit() = this;
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] {
            if (Database* database = savedAtExit().load())
                database->saveAndWait();
        });
    });
}

void Database::requestSave()
{
    requestSaveOf(m_shared);
}

void Database::requestSaveOf(const std::shared_ptr<Shared>& shared)
{
    const auto action = [weak = std::weak_ptr(shared)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // Cancelled before the flag is cleared: a request arriving meanwhile schedules a debounced save anew.
        alive->saveDebouncer->cancel();
        alive->saveDeadline->cancel();
        {
            std::lock_guard lock(alive->mutex);
            alive->isSavePending = false;
        }
        saveNow(alive->currentContext(), alive->isSaveFailing);
    };
    bool startsDeadline = false;
    {
        std::lock_guard lock(shared->mutex);
        startsDeadline = !shared->isSavePending;
        shared->isSavePending = true;
    }
    shared->saveDebouncer->run(action);
    if (startsDeadline)
        shared->saveDeadline->run(action);
}

void Database::toggleSync()
{
    const bool enablesSync = m_shared->options.enablesSync && m_shared->options.enablesSync();
    setup(enablesSync);
    Platform::NotificationCenter::defaultCenter().post(didToggleSync);
}

void Database::requestToggleSync()
{
    // Runs on the debouncer's queue after the Database may be gone only in tests; the guard covers that.
    m_shared->toggleSyncDebouncer->run([this, weak = std::weak_ptr(m_shared)] {
        if (weak.lock())
            toggleSync();
    });
}

void Database::performAndSave(const std::function<void()>& body)
{
    body();
    requestSave();
}

void Database::withManagedItem(const ClipboardItem& item, std::function<void(StoredClip&)> body)
{
    managedItems({item}, [body = std::move(body)](const ClipboardItem&, StoredClip& stored) { body(stored); });
}

void Database::managedItems(std::vector<ClipboardItem> items,
                            std::function<void(const ClipboardItem&, StoredClip&)> body)
{
    const auto context = m_shared->currentContext();
    if (!context)
        return;
    context->queue().async([shared = std::weak_ptr(m_shared), weak = std::weak_ptr(context), items = std::move(items),
                            body = std::move(body)] {
        const auto alive = weak.lock();
        const auto database = shared.lock();
        if (!alive || !database)
            return;
        // A record whose object was deleted meanwhile, or lives in a store that was replaced, is skipped.
        for (const ClipboardItem& item : items)
            ClipboardItem::managedItem({item}, *alive, [&](StoredClip& stored) { body(item, stored); });
        requestSaveOf(database);
    });
}

Predicate Database::noNamePredicate()
{
    return Predicate::orPredicate({Predicate::isNil(KeyPath(u"name"_s)), Predicate::isEmpty(KeyPath(u"name"_s))});
}

Predicate Database::unprotectedPredicate()
{
    return Predicate::andPredicate(
        {Predicate::isNil(KeyPath(u"collectionId"_s)), Predicate::isFalse(KeyPath(u"locked"_s)), noNamePredicate()});
}

void Database::reportRowsThatAreNoClips(const std::shared_ptr<Platform::Context>& context)
{
    context->perform([weak = std::weak_ptr(context)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        const auto countWhere = [&alive](Predicate predicate) {
            Platform::FetchRequest request(StoredClip::entityName);
            request.predicate = std::move(predicate);
            return alive->count(request).value_or(0);
        };
        const int skipped = countWhere(Predicate::notPredicate(clipRecordPredicate()));
        if (skipped == 0)
            return;
        const auto missing = [](const QString& key) { return Predicate::isNil(KeyPath(key)); };
        const int withoutApp = countWhere(
            Predicate::orPredicate({missing(u"appUrl"_s), missing(u"appName"_s), missing(u"appBundleId"_s)}));
        // Written by another program or an older version: shown nowhere, so the log says why.
        const QString others =
            withoutApp < skipped
                ? u", %1 their id, date, kind or the address their kind keeps"_s.arg(skipped - withoutApp)
                : QString();
        qCWarning(Platform::Log::model).noquote()
            << u"%1 stored rows cannot become clips and are left out of every list and count: %2 lack their source "
               u"application%3"_s.arg(skipped)
                   .arg(withoutApp)
                   .arg(others);
    });
}

Predicate Database::clipRecordPredicate()
{
    const auto present = [](const QString& key) { return Predicate::notPredicate(Predicate::isNil(KeyPath(key))); };
    const auto keepsAddress = [](ItemType type, const QString& key) {
        return Predicate::notPredicate(Predicate::andPredicate(
            {Predicate::comparison(KeyPath(u"itemType"_s), Predicate::Operator::equalTo, rawValue(type)),
             Predicate::isNil(KeyPath(key))}));
    };
    QStringList kinds;
    for (const ItemType type : allItemTypes)
        kinds.append(rawValue(type));
    return Predicate::andPredicate({
        present(u"id"_s),
        present(u"createdAt"_s),
        present(u"appUrl"_s),
        present(u"appName"_s),
        present(u"appBundleId"_s),
        Predicate::comparison(KeyPath(u"itemType"_s), Predicate::Operator::in, QVariant(kinds)),
        keepsAddress(ItemType::link, u"contentLinkUrl"_s),
        keepsAddress(ItemType::file, u"contentFileUrl"_s),
        keepsAddress(ItemType::multipleFiles, u"contentMFilesArrayUrl"_s),
    });
}

std::optional<QString> Database::completeSyncedRecord(const QString& entity, Platform::Values& values)
{
    if (entity != StoredClip::entityName)
        return std::nullopt;
    const auto find = [&values](QStringView key) {
        return std::find_if(values.begin(), values.end(), [key](const auto& value) { return value.first == key; });
    };
    const auto isMissing = [&](QStringView key) {
        const auto found = find(key);
        return found == values.end() || !found->second.isValid() || found->second.isNull() ||
               (found->second.typeId() != QMetaType::QUrl && found->second.toString().isEmpty());
    };
    if (isMissing(u"id") || isMissing(u"createdAt"))
        return u"the clip has no id or date"_s;
    const auto kind = find(u"itemType");
    const std::optional<ItemType> type =
        kind == values.end() ? std::nullopt : itemTypeFromRawValue(kind->second.toString());
    if (!type)
        return u"the clip's kind is missing or unknown"_s;
    const std::pair<ItemType, QStringView> addresses[] = {{ItemType::link, u"contentLinkUrl"},
                                                          {ItemType::file, u"contentFileUrl"},
                                                          {ItemType::multipleFiles, u"contentMFilesArrayUrl"}};
    for (const auto& [addressed, key] : addresses)
        if (*type == addressed && isMissing(key))
            return u"the clip lacks the address its kind keeps"_s;
    // Another program's record may name no source; the clip then comes from the unknown application, as a
    // copy does whose owner the display does not name.
    if (isMissing(u"appName") || isMissing(u"appBundleId") || isMissing(u"appUrl")) {
        const ClipboardApp unknown = ClipboardApp::unknownApp();
        const std::pair<QStringView, QVariant> app[] = {
            {u"appName", unknown.name}, {u"appBundleId", unknown.bundleId}, {u"appUrl", QVariant(unknown.bundleUrl)}};
        for (const auto& [key, value] : app) {
            if (auto found = find(key); found != values.end())
                found->second = value;
            else
                values.emplace_back(key.toString(), value);
        }
    }
    return std::nullopt;
}

void Database::removeClipFiles(QList<QUuid> ids)
{
    m_shared->removeClipFiles(std::move(ids));
}

void Database::setImageCleaner(std::function<void(const QSet<QString>&)> cleaner)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->imageCleaner = std::move(cleaner);
}

void Database::waitForClipFiles()
{
    m_shared->filesQueue.sync([] {});
}

void Database::Shared::removeClipFiles(QList<QUuid> ids)
{
    ids.removeAll(QUuid());
    if (ids.isEmpty())
        return;
    filesQueue.async([ids = std::move(ids)] { ClipFiles::remove(ids); });
}

void Database::batchDelete(const std::optional<Predicate>& predicate, Platform::Context& context, const QString& entity)
{
    m_shared->batchDelete(predicate, context, entity);
}

void Database::Shared::batchDelete(const std::optional<Predicate>& predicate, Platform::Context& context,
                                   const QString& entity)
{
    Platform::FetchRequest request(entity);
    request.predicate = predicate;
    // A failure leaves the rows, and with the clips their files: nothing was removed, so nothing is undone.
    const auto deleted =
        entity != StoredClip::entityName
            ? context.batchDelete(request).map([](auto&&) { return std::vector<Platform::ManagedObject>(); })
            : context.batchDelete(request, {u"id"_s, u"contentLinkUrl"_s});
    if (!deleted) {
        qCWarning(Platform::Log::model).noquote()
            << u"The clip store could not delete rows of %1 (%2)"_s.arg(entity, deleted.error().message);
        return;
    }
    if (entity != StoredClip::entityName)
        return;
    QList<QUuid> ids;
    QList<QUrl> links;
    ids.reserve(static_cast<qsizetype>(deleted->size()));
    for (const Platform::ManagedObject& object : *deleted) {
        ids.append(clipId(object));
        if (const QUrl link = object.value(u"contentLinkUrl"_s).toUrl(); link.isValid())
            links.append(link);
    }
    removeClipFiles(std::move(ids));
    removeUnusedLinkPreviews(context, std::move(links));
}

void Database::Shared::removeUnusedLinkPreviews(Platform::Context& context, QList<QUrl> links)
{
    QList<QUrl> unused;
    const QSet<QUrl> distinct(links.cbegin(), links.cend());
    for (const QUrl& link : distinct) {
        Platform::FetchRequest users(StoredClip::entityName);
        users.predicate = Predicate::comparison(KeyPath(u"contentLinkUrl"_s), Predicate::Operator::equalTo, link);
        // Unknown is not unused: a failed count keeps the picture.
        if (context.count(users) == 0)
            unused.append(link);
    }
    if (!unused.isEmpty())
        filesQueue.async([unused = std::move(unused)] { ClipFiles::removeLinkPreviews(unused); });
}

void Database::Shared::removeUnusedApps(Platform::Context& context)
{
    const auto apps = context.fetch(Platform::FetchRequest(StoredApp::entityName));
    if (!apps)
        return;
    for (const Platform::ManagedObject& app : *apps) {
        const QVariant bundleId = app.value(u"bundleId"_s);
        const auto sameBundle = [&bundleId](const QString& key) {
            return bundleId.isNull() ? Predicate::isNil(KeyPath(key))
                                     : Predicate::comparison(KeyPath(key), Predicate::Operator::equalTo, bundleId);
        };
        Platform::FetchRequest users(StoredClip::entityName);
        users.predicate = sameBundle(u"appBundleId"_s);
        // A clip that stays keeps the application it came from; unknown counts as used.
        if (context.count(users) != 0)
            continue;
        batchDelete(sameBundle(u"bundleId"_s), context, StoredApp::entityName);
    }
}

void Database::Shared::removeUnusedImages(Platform::Context& context)
{
    std::function<void(const QSet<QString>&)> cleaner;
    {
        std::lock_guard lock(mutex);
        cleaner = imageCleaner;
    }
    if (!cleaner)
        return;
    const auto remaining = context.fetch(Platform::FetchRequest(StoredClip::entityName));
    if (!remaining)
        return; // without the list of what stays, nothing may go
    QSet<QString> keep;
    for (const Platform::ManagedObject& object : *remaining) {
        keep.insert(ClipFiles::imageFileName(clipId(object)));
        if (const QUrl link = object.value(u"contentLinkUrl"_s).toUrl(); link.isValid())
            keep.insert(ClipFiles::linkPreviewFileName(link));
    }
    filesQueue.async([cleaner = std::move(cleaner), keep = std::move(keep)] { cleaner(keep); });
}

void Database::deleteObject(Platform::Context& context, const Platform::ObjectId& objectId)
{
    m_shared->deleteObject(context, objectId);
}

void Database::Shared::deleteObject(Platform::Context& context, const Platform::ObjectId& objectId)
{
    QUuid id;
    QList<QUrl> links;
    if (objectId.entity == StoredClip::entityName)
        if (const auto object = context.existingObject(objectId)) {
            id = clipId(*object);
            if (const QUrl link = object->value(u"contentLinkUrl"_s).toUrl(); link.isValid())
                links.append(link);
        }
    if (!context.remove(objectId))
        return;
    removeClipFiles({id});
    removeUnusedLinkPreviews(context, std::move(links));
}

void Database::Shared::enqueue(std::function<void(Shared&, Platform::Context&)> work)
{
    const auto context = currentContext();
    if (!context)
        return;
    context->perform([shared = weak_from_this(), weak = std::weak_ptr(context), work = std::move(work)] {
        const auto database = shared.lock();
        const auto alive = weak.lock();
        if (database && alive)
            work(*database, *alive);
    });
}

void Database::deleteFolder(const Folder& folder)
{
    if (folder.objectId)
        m_shared->enqueue(
            [id = *folder.objectId](Shared& shared, Platform::Context& context) { shared.deleteObject(context, id); });
    clearFolder(folder.id);
}

void Database::deleteFolderKeepingClips(const Folder& folder)
{
    m_shared->enqueue([folder](Shared& shared, Platform::Context& context) {
        Platform::FetchRequest filed(StoredClip::entityName);
        filed.predicate = Predicate::comparison(KeyPath(u"collectionId"_s), Predicate::Operator::equalTo, folder.id);
        if (const auto objects = context.fetch(filed))
            for (const Platform::ManagedObject& object : *objects)
                (void)context.update(object.objectId(), {{u"collectionId"_s, QVariant()}}); // gone: nothing to do
        if (folder.objectId)
            shared.deleteObject(context, *folder.objectId);
        saveKeeping(context, *shared.isSaveFailing);
    });
}

void Database::clearFolder(const QUuid& collectionId)
{
    m_shared->enqueue([collectionId](Shared& shared, Platform::Context& context) {
        // The locked clips that stay leave the collection in the same save, so none points at a collection
        // that is gone.
        Platform::FetchRequest kept(StoredClip::entityName);
        kept.predicate = Predicate::andPredicate(
            {Predicate::comparison(KeyPath(u"collectionId"_s), Predicate::Operator::equalTo, collectionId),
             Predicate::isTrue(KeyPath(u"locked"_s))});
        if (const auto objects = context.fetch(kept))
            for (const Platform::ManagedObject& object : *objects)
                (void)context.update(object.objectId(), {{u"collectionId"_s, QVariant()}}); // gone: nothing to do
        shared.batchDelete(Predicate::andPredicate({Predicate::comparison(KeyPath(u"collectionId"_s),
                                                                          Predicate::Operator::equalTo, collectionId),
                                                    Predicate::isFalse(KeyPath(u"locked"_s))}),
                           context, StoredClip::entityName);
    });
}

void Database::emptyTrash()
{
    m_shared->enqueue([](Shared& shared, Platform::Context& context) {
        shared.batchDelete(Predicate::isTrue(KeyPath(u"markedDelete"_s)), context, StoredClip::entityName);
    });
}

void Database::deleteApp(const ClipboardApp& app, Platform::Context& context)
{
    Platform::FetchRequest rows(StoredApp::entityName);
    rows.predicate = Predicate::comparison(KeyPath(u"bundleId"_s), Predicate::Operator::equalTo, app.bundleId);
    if (const auto objects = context.fetch(rows))
        for (const Platform::ManagedObject& object : *objects)
            (void)context.remove(object.objectId()); // gone already: nothing left to delete
    m_shared->enqueue([bundleId = app.bundleId](Shared& shared, Platform::Context& context) {
        shared.batchDelete(Predicate::comparison(KeyPath(u"appBundleId"_s), Predicate::Operator::equalTo, bundleId),
                           context, StoredClip::entityName);
    });
}

void Database::deleteAppSparingLocked(const ClipboardApp& app)
{
    m_shared->enqueue([app](Shared& shared, Platform::Context& context) {
        Platform::FetchRequest rows(StoredApp::entityName);
        rows.predicate = Predicate::comparison(KeyPath(u"bundleId"_s), Predicate::Operator::equalTo, app.bundleId);
        if (const auto objects = context.fetch(rows))
            for (const Platform::ManagedObject& object : *objects)
                (void)context.remove(object.objectId()); // gone already: nothing left to delete
        shared.batchDelete(Predicate::andPredicate({Predicate::comparison(KeyPath(u"appBundleId"_s),
                                                                          Predicate::Operator::equalTo, app.bundleId),
                                                    Predicate::isFalse(KeyPath(u"locked"_s))}),
                           context, StoredClip::entityName);
    });
}

void Database::clearHistory(std::function<void()> completion)
{
    // The completion follows the deletions, so whoever shows progress shows it until the clips are gone; without
    // a store there is nothing to delete and it comes back at once.
    const auto done = [completion = std::move(completion)] {
        if (completion)
            Platform::DispatchQueue::main().async(completion);
    };
    if (!m_shared->currentContext()) {
        done();
        return;
    }
    m_shared->enqueue([done](Shared& shared, Platform::Context& context) {
        shared.batchDelete(unprotectedPredicate(), context, StoredClip::entityName);
        shared.removeUnusedApps(context);
        shared.removeUnusedImages(context);
        done();
    });
}

void Database::count(Platform::FetchRequest& request, std::function<void(int)> completion,
                     std::function<bool()> isWanted)
{
    request.fetchLimit = 0;
    request.fetchOffset = 0;
    const auto context = m_shared->currentCountContext();
    if (!context)
        return;
    context->perform(
        [weak = std::weak_ptr(context), request, completion = std::move(completion), isWanted = std::move(isWanted)] {
            const auto alive = weak.lock();
            if (!alive || (isWanted && !isWanted()))
                return;
            const auto count = alive->count(request);
            if (count && completion)
                Platform::DispatchQueue::main().async([completion, n = *count] { completion(n); });
        });
}

void Database::deleteClipboardItems(const std::vector<ClipboardItem>& items, Platform::Context& context,
                                    bool permanently)
{
    const std::optional<bool> skipTrashBin =
        m_shared->options.skipTrashBin ? m_shared->options.skipTrashBin() : Store::shared().preference()._skipTrashBin;
    QList<QUuid> deleted;
    QList<QUrl> links;
    for (const ClipboardItem& item : items) {
        if (!item.objectId || item.objectId->entity != StoredClip::entityName)
            continue;
        const auto object = context.existingObject(*item.objectId);
        if (!object)
            continue;
        const StoredClip stored = StoredClip::fromObject(*object);
        if (!permanently && !stored.markedDelete && skipTrashBin == false) {
            (void)context.update(stored.objectId, {{u"markedDelete"_s, true}});
            continue;
        }
        if (context.remove(stored.objectId)) {
            deleted.append(stored.id.value_or(QUuid()));
            if (stored.contentLinkUrl)
                links.append(*stored.contentLinkUrl);
        }
    }
    m_shared->removeClipFiles(std::move(deleted));
    m_shared->removeUnusedLinkPreviews(context, std::move(links));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Database.h"

#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/StoreSchema.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/cloud/CloudMirror.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QDir>

#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

const QString Database::didSetupContainer = u"didSetupContainer"_s;
const QString Database::didToggleSync = u"didToggleSync"_s;
const QString Database::didFailToOpenStore = u"didFailToOpenStore"_s;
const QString Database::cloudContainerIdentifier = u"iCloud.com.quietmill42.Clipnest"_s;

struct Database::Shared
{
    Options options;
    mutable std::mutex mutex;
    std::shared_ptr<Platform::Store> store;
    std::shared_ptr<Platform::CloudMirror> mirror;
    std::shared_ptr<Platform::Context> context;
    std::unique_ptr<Toolcrate::Debouncer> saveDebouncer;
    std::unique_ptr<Toolcrate::Debouncer> toggleSyncDebouncer;

    std::shared_ptr<Platform::Context> currentContext() const
    {
        std::lock_guard lock(mutex);
        return context;
    }
};

namespace
{

void saveNow(const std::shared_ptr<Platform::Context>& context)
{
    if (!context)
        return;
    context->queue().async([weak = std::weak_ptr(context)] {
        const auto alive = weak.lock();
        // A failed save leaves the changes in the open transaction, so the next save writes them.
        if (alive && alive->hasChanges())
            (void)alive->save();
    });
}

void postStoreError(const QString& reason, const QString& keptAsidePath)
{
    const QString message =
        keptAsidePath.isEmpty()
            ? u"Clipnest could not open its clip store (%1). New clips cannot be kept until this is fixed."_s.arg(
                  reason)
            : u"Clipnest could not read its clip store (%1). The file was kept as %2, and a new, empty store was "
              u"opened."_s.arg(reason, keptAsidePath);
    Platform::NotificationCenter::defaultCenter().post(
        Database::didFailToOpenStore,
        {{u"message"_s, message}, {u"keptAsidePath"_s, keptAsidePath}, {u"reason"_s, reason}});
}

Database*& installed()
{
    static Database* database = nullptr;
    return database;
}

} // namespace

Database::Database(Options options) : m_shared(std::make_shared<Shared>())
{
    Platform::DispatchQueue& queue = options.debounceQueue ? *options.debounceQueue : Platform::DispatchQueue::main();
    m_shared->saveDebouncer = std::make_unique<Toolcrate::Debouncer>(options.saveDelay, queue);
    m_shared->toggleSyncDebouncer = std::make_unique<Toolcrate::Debouncer>(options.toggleSyncDelay, queue);
    m_shared->options = std::move(options);
}

Database::~Database()
{
    m_shared->saveDebouncer->cancel();
    m_shared->toggleSyncDebouncer->cancel();
    saveNow(m_shared->currentContext());
}

Database& Database::shared()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!installed())
            installed() = new Database(Options{}); // lives until the process ends
    });
    return *installed();
}

void Database::install(std::unique_ptr<Database> database)
{
    installed() = database.release(); // lives until the process ends
}

void Database::setup(bool enablesSync)
{
    // The swap must not lose what the old context has not written yet.
    if (const auto old = m_shared->currentContext())
        old->performAndWait([&] {
            if (old->hasChanges())
                (void)old->save();
        });

    const QString directory =
        m_shared->options.directory.isEmpty() ? Platform::Paths::dataDir() : m_shared->options.directory;
    const QString path = QDir(directory).filePath(StoreSchema::fileName());
    auto opened = Platform::Store::openKeepingAside(path, StoreSchema::model());
    std::shared_ptr<Platform::Context> context;
    if (opened) {
        if (opened->keptAsidePath)
            postStoreError(opened->keptAsideReason->message, *opened->keptAsidePath);
        auto made = opened->store->newContext(u"Database.BackgroundContext"_s);
        if (made)
            context = *made;
        else
            postStoreError(made.error().message, {});
    } else {
        postStoreError(opened.error().message, {});
    }

    if (context) {
        std::lock_guard lock(m_shared->mutex);
        m_shared->store = opened->store;
        m_shared->mirror =
            enablesSync ? std::make_shared<Platform::CloudMirror>(opened->store, cloudContainerIdentifier) : nullptr;
        m_shared->context = std::move(context);
    }
    // Posted also when opening failed, so waiting loaders go on (and find the earlier store, or none).
    Platform::NotificationCenter::defaultCenter().post(didSetupContainer);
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

void Database::save()
{
    saveNow(m_shared->currentContext());
}

void Database::requestSave()
{
    requestSaveOf(m_shared);
}

void Database::requestSaveOf(const std::shared_ptr<Shared>& shared)
{
    shared->saveDebouncer->run([weak = std::weak_ptr(shared)] {
        if (const auto alive = weak.lock())
            saveNow(alive->currentContext());
    });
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

void Database::withManagedItem(const ClipboardItem& item, std::function<void(CDClipboardItem&)> body)
{
    managedItems({item}, [body = std::move(body)](const ClipboardItem&, CDClipboardItem& stored) { body(stored); });
}

void Database::managedItems(std::vector<ClipboardItem> items,
                            std::function<void(const ClipboardItem&, CDClipboardItem&)> body)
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
        {
            for (const ClipboardItem& item : items) {
                if (!item.objectId || item.objectId->entity != CDClipboardItem::entityName)
                    continue;
                const auto object = alive->existingObject(*item.objectId);
                if (!object)
                    continue; // deleted meanwhile, or from a store that was replaced
                const CDClipboardItem before = CDClipboardItem::fromObject(*object);
                CDClipboardItem after = before;
                body(item, after);
                (void)alive->update(before.objectId, after.changes(before));
            }
        }
        requestSaveOf(database);
    });
}

} // namespace Clipnest

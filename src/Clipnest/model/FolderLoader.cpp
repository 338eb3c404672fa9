// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderLoader.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredCollection.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/store/Context.h"
#include "Platform/store/FRCHandler.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Moves collections between the store and the main thread. A load observes a newest-first fetch on
// the loader's queue, and a reported result is turned into plain records, handed to the main
// queue, stored as the list and then used to restore the selection. Adding, updating and moving go
// the other way: they change the stored objects on the background context inside performAndSave
// and leave m_folders alone, so the list follows when the observed fetch reports the change. List
// order exists solely as creation dates, which is why the fetch sorting, add and reorder must
// agree.
const QString FolderLoader::selectedIdKey = u"FolderLoader.folderId"_s;

namespace
{

// The false asks for descending dates. Both the observed load and the one-time fetch use this
// request, and reorder writes its dates to suit it.
Platform::FetchRequest newestFirst()
{
    Platform::FetchRequest request(StoredCollection::entityName);
    request.sortDescriptors = {{u"createdAt"_s, false}};
    return request;
}

std::vector<Folder> records(const std::vector<StoredCollection>& objects)
{
    std::vector<Folder> folders;
    QSet<QUuid> ids;
    for (const StoredCollection& object : objects) {
        auto folder = Folder::fromStored(object);
        // Objects that lack a needed attribute are dropped. Of several with one id the first is
        // kept, which is the newest given the fetch order: dates 12:05 and 12:01 under the same id
        // leave the 12:05 record.
        if (!folder || ids.contains(folder->id))
            continue;
        ids.insert(folder->id);
        folders.push_back(std::move(*folder));
    }
    return folders;
}

// QUuid gives lower-case text, so the upper-casing here fixes one form. Saving and comparing the
// selected id both use it, as the comparison is case-sensitive.
QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

FolderLoader::FolderLoader(Database& database, QSettings& defaults, QObject* parent)
    : QObject(parent), m_database(database), m_defaults(defaults),
      m_queue(std::make_unique<Platform::DispatchQueue>(u"FolderLoader.Queue"_s))
{
    if (!m_defaults.contains(selectedIdKey))
        m_defaults.setValue(selectedIdKey, QString());
}

FolderLoader::~FolderLoader()
{
    m_queue.reset(); // runs the loads already asked for while the rest is still here
}

QString FolderLoader::selectedId() const
{
    return m_defaults.value(selectedIdKey).toString();
}

void FolderLoader::setSelected(std::optional<Folder> folder)
{
    m_selected = std::move(folder);
    // Selecting none stores an empty text, so the key stays present but matches no collection.
    m_defaults.setValue(selectedIdKey, m_selected ? idText(m_selected->id) : QString());
    emit selectedChanged();
}

void FolderLoader::load(std::shared_ptr<Platform::Context> context)
{
    if (!context)
        return;
    m_queue->async([this, context = std::move(context)] {
        auto handler = Platform::FRCHandler<StoredCollection>::create();
        // The weak pointer stops locking once m_alive is destroyed, so a report arriving after
        // that is dropped instead of reaching a dead loader.
        handler->onUpdate = [this, alive = std::weak_ptr(m_alive)](const std::vector<StoredCollection>& objects) {
            if (alive.lock())
                publish(objects);
        };
        handler->observe(context, newestFirst());
        QPointer<FolderLoader> guard(this);
        // The member is set on the main thread and keeps the handler alive after this block ends;
        // a later load replaces it.
        Platform::DispatchQueue::main().async([guard, handler = std::move(handler)]() mutable {
            if (guard)
                guard->m_fetchController = std::move(handler);
        });
    });
}

void FolderLoader::publish(const std::vector<StoredCollection>& objects)
{
    QPointer<FolderLoader> guard(this);
    // The capture converts the objects before the hop, on the calling thread, so the main queue
    // receives plain records and never touches the stored objects.
    Platform::DispatchQueue::main().async([guard, folders = records(objects)]() mutable {
        if (guard)
            guard->setFolders(std::move(folders));
    });
}

void FolderLoader::setFolders(std::vector<Folder> folders)
{
    m_folders = std::move(folders);
    // Listeners hear of the new list before any selectedChanged that restoring the selection
    // causes.
    emit foldersChanged();
    restoreSelection();
}

void FolderLoader::restoreSelection()
{
    // A current selection stays as it is, so later reports do not override the user's choice.
    if (m_selected)
        return;
    const QString wanted = selectedId();
    std::optional<Folder> found;
    for (const Folder& folder : m_folders)
        if (idText(folder.id) == wanted) {
            found = folder;
            break;
        }
    setSelected(std::move(found));
}

std::optional<Platform::ObjectId> FolderLoader::add(Platform::Context& context, const QString& name,
                                                    const QString& color, const QString& icon)
{
    StoredCollection collection;
    collection.id = QUuid::createUuid();
    // The present time puts the new collection first, also after a reorder, since that dates its
    // first entry with its own clock reading and the others earlier.
    collection.createdAt = QDateTime::currentDateTimeUtc();
    collection.name = name;
    collection.color = color;
    collection.icon = icon;
    auto inserted = context.insert(StoredCollection::entityName, collection.values());
    if (!inserted) {
        // The editor shows the list as stored; nothing was added.
        qCWarning(Platform::Log::model).noquote()
            << u"A collection could not be added (%1)"_s.arg(inserted.error().message);
        return std::nullopt;
    }
    return *inserted;
}

void FolderLoader::add(const QString& name, const QString& color, const QString& icon)
{
    const auto context = m_database.backgroundContext();
    if (!context)
        return; // before the store is set up there is nowhere to put it
    // A weak pointer keeps the queued block from holding its own context alive; if the context is
    // gone, the block does nothing.
    context->perform([this, weak = std::weak_ptr(context), name, color, icon] {
        if (const auto alive = weak.lock())
            m_database.performAndSave([&] { (void)add(*alive, name, color, icon); });
    });
}

void FolderLoader::update(const Folder& folder)
{
    const auto context = m_database.backgroundContext();
    if (!context)
        return;
    // The record is copied into the block, so it does not depend on the caller's reference. Id and
    // creation date are not written, which keeps the collection's place in the list.
    context->perform([this, weak = std::weak_ptr(context), folder] {
        if (const auto alive = weak.lock())
            m_database.performAndSave([&] {
                Folder::managedCollection(folder, *alive, [&](StoredCollection& stored) {
                    stored.name = folder.name;
                    stored.color = folder.color;
                    stored.icon = folder.icon;
                });
            });
    });
}

void FolderLoader::move(const QList<int>& sources, int destination)
{
    std::vector<Folder> moved;
    std::vector<Folder> rest;
    int insertAt = 0;
    for (int i = 0; i < static_cast<int>(m_folders.size()); ++i) {
        if (sources.contains(i)) {
            moved.push_back(m_folders[static_cast<size_t>(i)]);
        } else {
            // Counts the entries staying put before the destination, since the moved ones no
            // longer take up a place there. With A B C D, source 0 and destination 3, B and C
            // count, so A goes in at 2 and the result is B C A D. Moved entries keep their list
            // order, whatever the order of sources.
            if (i < destination)
                ++insertAt;
            rest.push_back(m_folders[static_cast<size_t>(i)]);
        }
    }
    rest.insert(rest.begin() + std::min<int>(insertAt, static_cast<int>(rest.size())), moved.begin(), moved.end());
    QPointer<FolderLoader> guard(this);
    Platform::DispatchQueue::main().async([guard, order = std::move(rest)] {
        if (!guard)
            return;
        const auto context = guard->m_database.backgroundContext();
        if (!context)
            return;
        // The store block takes the database itself, so it needs nothing from the loader, whose
        // guard is checked on the main thread.
        Database* database = &guard->m_database;
        context->perform([database, weak = std::weak_ptr(context), order] {
            if (const auto alive = weak.lock())
                database->performAndSave([&] { reorder(order, *alive); });
        });
    });
}

void FolderLoader::reorder(const std::vector<Folder>& folders, Platform::Context& context)
{
    // One clock reading for the whole list, so the dates are exactly a second apart.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (size_t i = 0; i < folders.size(); ++i)
        Folder::managedCollection(folders[i], context, [&now, i](StoredCollection& stored) {
            // Index 0 gets the latest date: three collections at 12:00:00 become 12:00:00,
            // 11:59:59 and 11:59:58, which the newest-first fetch returns in the same order. This
            // replaces the real creation dates. Saving is left to the caller.
            stored.createdAt = now.addSecs(-static_cast<qint64>(i));
        });
}

void FolderLoader::waitUntilLoaded()
{
    // The empty block waits its turn behind the loads queued earlier. The list is set by a further
    // block on the main queue, so folders() may still be the old one when this returns.
    m_queue->sync([] {});
}

std::vector<Folder> FolderFetcher::fetch(Database& database)
{
    const auto context = database.backgroundContext();
    if (!context)
        return {};
    std::vector<Folder> folders;
    context->performAndWait([&] { folders = fetch(*context); });
    return folders;
}

std::vector<Folder> FolderFetcher::fetch(Platform::Context& context)
{
    const auto objects = context.fetch(newestFirst());
    // A failed fetch looks the same to the caller as a store without collections.
    if (!objects)
        return {};
    std::vector<StoredCollection> collections;
    for (const Platform::ManagedObject& object : *objects)
        collections.push_back(StoredCollection::fromObject(object));
    return records(collections);
}

} // namespace Clipnest

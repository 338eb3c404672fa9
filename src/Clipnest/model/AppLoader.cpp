// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppLoader.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredApp.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/store/Context.h"
#include "Platform/store/FRCHandler.h"

#include <QPointer>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Keeps a list of the source applications in step with the store. A load runs on the loader's own
// queue and sets up a fetch controller; its updates are turned into records where they arrive and
// then handed to the main queue, which swaps the list and signals the change. The mutex guards the
// list and the current controller, as several threads touch them. Recording a new application goes
// the other way, through the database's background context, and does not touch the list directly.
AppLoader::AppLoader(Database& database, QObject* parent)
    : QObject(parent), m_database(database), m_queue(std::make_unique<Platform::DispatchQueue>(u"AppLoader.Queue"_s))
{}

AppLoader::~AppLoader()
{
    m_queue.reset(); // runs the loads already asked for while the rest is still here
}

std::vector<ClipboardApp> AppLoader::apps() const
{
    std::lock_guard lock(m_mutex);
    return m_apps;
}

void AppLoader::load(std::shared_ptr<Platform::Context> context)
{
    if (!context)
        return;
    m_queue->async([this, context = std::move(context)] {
        Platform::FetchRequest request(StoredApp::entityName);
        request.sortDescriptors = {{u"name"_s, true}};
        // Every load makes a new controller; the old one stops reporting with its handler.
        auto handler = Platform::FRCHandler<StoredApp>::create();
        // The token expires with the loader, so an update that starts after that is dropped. It is
        // declared after the controller and therefore goes before it.
        handler->onUpdate = [this, alive = std::weak_ptr(m_alive)](const std::vector<StoredApp>& objects) {
            if (alive.lock())
                publish(objects);
        };
        handler->observe(context, request);
        std::lock_guard lock(m_mutex);
        m_fetchController = std::move(handler);
    });
}

// Keeps the first row of each bundle id in the order given, so with rows sorted by name "Mail"
// wins over a later "Mail 2" of the same id. An id counts as seen only once its row has converted,
// so an unusable row does not hide a good one.
std::vector<ClipboardApp> AppLoader::records(const std::vector<StoredApp>& objects)
{
    std::vector<ClipboardApp> apps;
    // One row per program: two programs may share a display name, one program is stored once per capture path.
    QSet<QString> bundleIds;
    for (const StoredApp& object : objects) {
        auto app = ClipboardApp::fromStored(object);
        if (!app || bundleIds.contains(app->bundleId))
            continue;
        bundleIds.insert(app->bundleId);
        apps.push_back(std::move(*app));
    }
    return apps;
}

std::vector<ClipboardApp> AppLoader::fetch(Platform::Context& context)
{
    Platform::FetchRequest request(StoredApp::entityName);
    request.sortDescriptors = {{u"name"_s, true}};
    const auto objects = context.fetch(request);
    if (!objects)
        return {};
    std::vector<StoredApp> apps;
    for (const Platform::ManagedObject& object : *objects)
        apps.push_back(StoredApp::fromObject(object));
    return records(apps);
}

void AppLoader::publish(const std::vector<StoredApp>& objects)
{
    QPointer<AppLoader> guard(this);
    // The capture converts the rows on the calling thread; only the finished list travels to the
    // main queue.
    Platform::DispatchQueue::main().async([guard, apps = records(objects)]() mutable {
        if (!guard)
            return;
        {
            // The lock ends before the signal: a slot that calls apps() takes the same
            // non-recursive mutex and would otherwise deadlock.
            std::lock_guard lock(guard->m_mutex);
            guard->m_apps = std::move(apps);
        }
        emit guard->appsChanged();
    });
}

// Matches by bundle id, not by name, against the published list, which can lag behind the store; a
// second row added meanwhile is folded away by records().
void AppLoader::addIfNeeded(const ClipboardApp& app)
{
    const auto context = m_database.backgroundContext();
    if (!context)
        return;
    {
        std::lock_guard lock(m_mutex);
        for (const ClipboardApp& listed : m_apps)
            if (listed.bundleId == app.bundleId)
                return;
    }
    // The block holds the context weakly, so a waiting insert does not keep it alive.
    context->perform([weak = std::weak_ptr(context), app] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        StoredApp row;
        row.name = app.name;
        row.url = app.bundleUrl;
        row.bundleId = app.bundleId;
        // A failed insert only means the application is missing from the sidebar until its next copy.
        if (const auto inserted = alive->insert(StoredApp::entityName, row.values()); !inserted)
            qCWarning(Platform::Log::model).noquote()
                << u"An application could not be recorded (%1)"_s.arg(inserted.error().message);
    });
}

// An empty block queued behind the loads marks their end. The list is replaced by a separate
// main-queue block, which may not have run yet on return.
void AppLoader::waitUntilLoaded()
{
    m_queue->sync([] {});
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardApp.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <vector>

namespace Platform
{
class Context;
class DispatchQueue;
template <typename T> class FRCHandler;
} // namespace Platform

namespace Clipnest
{

struct StoredApp;
class Database;

/// Publishes the stored source applications, sorted by name and one per name, and records the application of
/// each new copy. Loads run on its queue "AppLoader.Queue", conversion on the store's queue, and `apps`
/// changes on the main queue (readable from any thread). Lives for the whole process; borrows the database.
class AppLoader : public QObject
{
    Q_OBJECT

public:
    explicit AppLoader(Database& database, QObject* parent = nullptr);
    ~AppLoader() override;

    std::vector<ClipboardApp> apps() const;
    /// Loads the applications of `context` and keeps them current while its rows change.
    void load(std::shared_ptr<Platform::Context> context);
    /// Records `app` unless one of its name is listed; saves nothing (the clip writer's save takes it along).
    void addIfNeeded(const ClipboardApp& app);
    /// Waits until the loads asked for so far have run (tests and shutdown).
    void waitUntilLoaded();
    /// The applications of `context` as `apps` lists them; call it on the context's queue. Empty when the
    /// fetch fails.
    static std::vector<ClipboardApp> fetch(Platform::Context& context);

signals:
    void appsChanged();

private:
    static std::vector<ClipboardApp> records(const std::vector<StoredApp>& objects);
    void publish(const std::vector<StoredApp>& objects);

    Database& m_database;
    mutable std::mutex m_mutex;
    std::vector<ClipboardApp> m_apps;
    std::shared_ptr<Platform::FRCHandler<StoredApp>> m_fetchController;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<Platform::DispatchQueue> m_queue;
};

} // namespace Clipnest

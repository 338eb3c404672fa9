// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Category.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/ListController.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/Preference.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/store/FetchRequest.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace Clipnest
{

class Database;
class ItemsLoader;

/// Whether a clip list is waiting for its first clips; watched apart from the list, so a view that only shows
/// the waiting state is not redrawn with every list.
class LoadingState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);

signals:
    void isLoadingChanged(bool loading);

private:
    bool m_isLoading = false;
};

/// The state behind one clip list (the side window's or the main window's): the clips it shows, written only
/// by its loader, the main window's query, and the wiring from the query to the loader. Lives on the main
/// thread; owns its loader and loading state, and refers to its view controller weakly.
class ItemsHolder : public QObject
{
    Q_OBJECT

public:
    enum class Place
    {
        main,
        compact,
    };

    using Main = ListQuery::Main;

    /// `settings` hands the current settings record (for the list sizes).
    ItemsHolder(Place place, Database& database, std::function<Preference()> settings, QObject* parent = nullptr);
    ~ItemsHolder() override;

    Place place() const { return m_place; }
    const std::vector<ClipboardItem>& items() const { return m_items; }
    LoadingState& loadingState() { return m_loadingState; }
    Main& main() { return m_main; }
    const Main& main() const { return m_main; }

    ListController* controller() const { return m_controller; }
    void setController(ListController* controller) { m_controller = controller; }
    ItemsLoader* itemsLoader() const { return m_itemsLoader.get(); }
    /// The main window lets its loader go when it closes; the next reload makes a new one.
    void dropItemsLoader();

    /// Marks the list as loading and loads it anew with the current query.
    void reload();
    void loadMain();
    void loadCompact();

    /// Everything the main window's query selects, newest first, one page of the main list size.
    Platform::FetchRequest makeFetchRequest() const;
    /// The side window's clips outside the trash, newest first, the side list size.
    Platform::FetchRequest makeCompactFetchRequest() const;

signals:
    void itemsChanged();
    void paginationChanged();

private:
    friend class ItemsLoader;
    void setItems(std::vector<ClipboardItem> items);
    void ensureLoader();

    Place m_place;
    Database& m_database;
    std::function<Preference()> m_settings;
    std::shared_ptr<ItemsLoader> m_itemsLoader;
    QPointer<ListController> m_controller;
    Main m_main;
    std::vector<ClipboardItem> m_items;
    LoadingState m_loadingState;
    QTimer m_syncReload;
    QElapsedTimer m_lastSyncReload;
    Platform::NotificationCenter::Observation m_syncObservation;
};

} // namespace Clipnest

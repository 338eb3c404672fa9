// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/model/Category.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Clipnest
{

class AppLoader;
struct ClipboardApp;
class CollectionView;
class Database;
class FolderLoader;
class ClipListState;
class MainFooter;
class Sidebar;
class Store;

/// What the main window works with; the functions may be empty. What it asks of other windows comes out of
/// MainWindowController's signals.
struct MainCollaborators
{
    Store& store;
    Database& database;
    AppLoader& apps;
    FolderLoader& folders;
    /// What the window's clip list acts through; borrowed for the window's life.
    const ClipListServices& listServices;
    /// The file the window's frame is kept in.
    QString settingsPath;
    /// Whether the clip menu offers sending a clip to a machine nearby (peerShareRequested).
    bool sharesNearby = false;
    /// Where the grid's cells take their pictures from.
    ClipPictures pictures = {};
    /// The icon of an application in the sidebar; none without it.
    std::function<QIcon(const ClipboardApp&)> appIcon = {};
};

/// The full-size browser of clips: the sidebar of categories, the clip list and the footer below it. Closing it
/// keeps the window, its list state and views for the next show, and lets the list's loader go. Main thread.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int itemWidth = 260;
    static constexpr int sidebarWidth = 250;
    static constexpr QSize initialSize{(itemWidth + 24) * 4 + sidebarWidth + 40, 800};
    static constexpr int listMinimumWidth = itemWidth * 33 / 10;

    explicit MainWindow(const MainCollaborators& collaborators, QWidget* parent = nullptr);
    ~MainWindow() override;

    ClipListState& listState() { return *m_listState; }
    Sidebar& sidebar() { return *m_sidebar; }
    MainFooter& footer() { return *m_footer; }
    CollectionView& grid() { return *m_grid; }

    /// The sidebar's selection: on the next turn the list shows the category from its first page with no
    /// search, and reloads a tenth of a second after the last of a burst of selections.
    void selectCategory(const std::optional<Category>& category);
    /// Marks the list as loading and loads it with the current query.
    void reload();
    /// Floats above other windows or not.
    void setStaysOnTop(bool on);

signals:
    void closed();
    void settingsRequested();
    /// The settings window on its collections pane.
    void collectionSettingsRequested();
    /// The clip, with its whole text, to send to a machine nearby.
    void peerShareRequested(const Clipnest::ClipboardItem& item);
    /// The clip editor on `item`.
    void editRequested(const Clipnest::ClipboardItem& item);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    /// A key no control of the window took goes to the clip list, as if typed there.
    void forwardKey(QKeyEvent* event);

    Store& m_store;
    std::unique_ptr<ClipListState> m_listState;
    Toolcrate::Debouncer m_tagDebouncer;
    Sidebar* m_sidebar = nullptr;
    MainFooter* m_footer = nullptr;
    CollectionView* m_grid = nullptr;
    int m_fetchLimit = 0;
    bool m_forwarding = false;
};

/// Opens the main window on a category; the one way into it. Main thread.
class MainWindowController : public QObject, public Platform::ServiceSlot<MainWindowController>
{
    Q_OBJECT

public:
    static constexpr const char* frameName = "Clipnest.MainWindow";

    explicit MainWindowController(MainCollaborators collaborators, QObject* parent = nullptr);
    ~MainWindowController() override;

    /// Built on first use and kept.
    MainWindow& window();
    bool hasWindow() const { return m_window != nullptr; }

    /// Hides the side window, brings the main window to the front on `category` and reloads its list.
    void show(const Category& category);

signals:
    void hideSideWindowRequested();
    void settingsRequested();
    void collectionSettingsRequested();
    void peerShareRequested(const Clipnest::ClipboardItem& item);
    void editRequested(const Clipnest::ClipboardItem& item);
    /// The window was closed; it stays built, and the in-memory picture caches can go.
    void windowClosed();
    /// Each time the window is about to be shown (the sync folder's availability is looked at again).
    void shown();

private:
    MainCollaborators m_collaborators;
    QPointer<MainWindow> m_window;
};

} // namespace Clipnest

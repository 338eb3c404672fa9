// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/KeyEvent.h"
#include "Clipnest/list/LayoutMetrics.h"
#include "Clipnest/model/Preference.h"
#include "Platform/base/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QBoxLayout;
class QFocusEvent;
class QLineEdit;
class QMenu;
class QToolButton;

namespace Clipnest
{

class CollectionStrip;
class CollectionView;
class FolderLoader;
class ClipListState;
class Store;

/// The side window's content: the clip list and its controls, arranged for the screen edge. Along the top or
/// bottom the clips run in a row with one bar on the side facing the middle of the screen; along the left or
/// right they run in a column with a block of controls below. While the selection is the search, the search
/// field takes the place of the search button. What it asks of its window goes out as signals. Main thread only.
class SideWindowView : public QWidget
{
    Q_OBJECT

public:
    /// What the view reads of the window that shows it.
    struct Window
    {
        /// Whether the window may be dragged off its edge now.
        std::function<bool()> isMovable;
        /// False where no main window is wired, as in some tests: its button is shown disabled.
        bool hasMainWindow = false;
        /// The window's key handler, which the view points at the list; none in tests without a window.
        KeyHandler* keyHandler = nullptr;
    };

    /// `pictures` feeds the clip list's cells.
    SideWindowView(ClipListState& list, Store& settings, Window window, ClipPictures pictures = {},
                   QWidget* parent = nullptr);

    /// The clip list: a column at the left or right edge, a row at the top or bottom.
    CollectionView* listView() const { return m_list; }
    /// The gear at the end of the bar opens `menu`.
    void setGearMenu(QMenu* menu);
    /// Shows the strip of `folders`' collections beside the history button; its manage button and the chips'
    /// menus emit `manageCollectionsRequested`.
    void setCollections(FolderLoader& folders);
    /// None until the collections are given.
    CollectionStrip* collectionStrip() const { return m_strip; }

    QLineEdit* searchField() const { return m_searchField; }
    /// The field's cancel button, shown with text or without.
    QAction* cancelSearchAction() const { return m_cancelSearch; }
    QToolButton* historyButton() const { return m_history; }
    QToolButton* searchButton() const { return m_search; }
    QToolButton* hideButton() const { return m_hide; }
    QToolButton* pinButton() const { return m_pin; }
    QToolButton* movableButton() const { return m_movable; }
    QToolButton* mainWindowButton() const { return m_mainWindow; }
    QToolButton* gearButton() const { return m_gear; }
    Preference::Position arrangedFor() const { return m_arrangedFor; }

signals:
    /// The hide button: the side window goes, even when pinned.
    void hideRequested();
    /// The movable button; the view reads the window's new state right after.
    void toggleMovableRequested();
    void showMainWindowRequested();
    /// The collection strip's manage button or a chip's menu: the settings on the collections pane.
    void manageCollectionsRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange(Preference::Position position);
    void refreshButtons();
    void followSelection();
    void observeNotifications();
    void selectNewest();
    void handleSearchFieldEvent(const KeyEvent& event);
    void searchFocusChanged(const QFocusEvent& event);

    ClipListState& m_listState;
    Store& m_settings;
    Window m_window;
    ClipPictures m_pictures;
    CollectionView* m_list = nullptr;
    QLineEdit* m_searchField = nullptr;
    QAction* m_cancelSearch = nullptr;
    QToolButton* m_history = nullptr;
    QToolButton* m_search = nullptr;
    QToolButton* m_hide = nullptr;
    QToolButton* m_pin = nullptr;
    QToolButton* m_movable = nullptr;
    QToolButton* m_mainWindow = nullptr;
    QToolButton* m_gear = nullptr;
    QWidget* m_divider = nullptr;
    CollectionStrip* m_strip = nullptr;
    Preference::Position m_arrangedFor = Preference::Position::right;
    bool m_hasAppeared = false;
    /// The side window showed before its first clips came: the newest is selected once they are in.
    bool m_selectsNewestOnLoad = false;
    std::vector<Platform::NotificationCenter::Observation> m_observations;
};

} // namespace Clipnest

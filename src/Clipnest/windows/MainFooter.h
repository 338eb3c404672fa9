// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipListState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace Clipnest
{

class AppLoader;
class FolderLoader;
class Store;

/// The page picker: "page" and one button per page, the current one in the accent colour.
class PaginationView : public QWidget
{
    Q_OBJECT

public:
    PaginationView(int pageCount, int currentPage, std::function<void(int)> onSelect, QWidget* parent = nullptr);

    /// The buttons, first page first.
    QList<QToolButton*> buttons() const { return m_buttons; }

private:
    QList<QToolButton*> m_buttons;
};

/// The filter form the footer shows in a popup. It edits a copy of the list's filter: "apply" writes it back
/// when it differs, "reset" restores the default filter; both go back to the first page, reload and close.
class MainFilterView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{350, 400};

    MainFilterView(ClipListState& listState, FolderLoader& folders, AppLoader& apps, QWidget* parent = nullptr);

    ClipListState::Filter& filter() { return m_filter; }
    void apply();
    void reset();

private:
    void showFilter();

    ClipListState& m_listState;
    FolderLoader& m_folders;
    AppLoader& m_apps;
    ClipListState::Filter m_filter;
};

/// The bar under the main window's list: pages, the filter button (for all clips only), the search field
/// and the stay-on-top button. Main thread.
class MainFooter : public QWidget
{
    Q_OBJECT

public:
    MainFooter(Store& store, ClipListState& listState, FolderLoader& folders, AppLoader& apps,
               QWidget* parent = nullptr);

    PaginationView* pagination() const { return m_pagination; }
    QToolButton& filterButton() { return *m_filterButton; }
    QLineEdit& searchField() { return *m_search; }
    QToolButton& pinButton() { return *m_pin; }
    MainFilterView* filterView() const { return m_filterView; }

    void openFilter();
    void submitSearch();
    void clearSearch();
    void selectPage(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void update();

    Store& m_store;
    ClipListState& m_listState;
    FolderLoader& m_folders;
    AppLoader& m_apps;
    QHBoxLayout* m_row;
    PaginationView* m_pagination = nullptr;
    QToolButton* m_filterButton;
    QLineEdit* m_search;
    QAction* m_clear;
    QToolButton* m_pin;
    QPointer<MainFilterView> m_filterView;
};

} // namespace Clipnest

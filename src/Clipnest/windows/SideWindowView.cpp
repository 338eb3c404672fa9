// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindowView.h"

#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/ContextMenuBuilder.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ListController.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CollectionStrip.h"
#include "Clipnest/windows/DropOutline.h"
#include "Clipnest/windows/LoadingOverlay.h"
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/interface/Symbol.h"

#include <QAction>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr int searchFieldWidth = 240;
constexpr int iconSize = 15;

QToolButton* barButton(QWidget* parent, QStringView symbol, const char* helpKey)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize({iconSize, iconSize});
    button->setIcon(Toolcrate::Symbol::icon(symbol));
    if (helpKey) {
        // An icon-only button is named for screen readers by the text its tooltip shows.
        button->setToolTip(qtTrId(helpKey));
        button->setAccessibleName(button->toolTip());
    }
    return button;
}

QString hideSymbol(Preference::Position position)
{
    switch (position) {
    case Preference::Position::left:
        return u"chevron.left"_s;
    case Preference::Position::right:
        return u"chevron.right"_s;
    case Preference::Position::top:
        return u"chevron.up"_s;
    case Preference::Position::bottom:
        return u"chevron.down"_s;
    }
    return u"chevron.right"_s;
}

} // namespace

SideWindowView::SideWindowView(ClipListState& list, Store& settings, Window window, ClipPictures pictures,
                               QWidget* parent)
    : QWidget(parent), m_listState(list), m_settings(settings), m_window(std::move(window)),
      m_pictures(std::move(pictures))
{
    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(u"searchField"_s);
    m_searchField->setAccessibleName(qtTrId("search"));
    m_searchField->addAction(Toolcrate::Symbol::icon(u"magnifyingglass"), QLineEdit::LeadingPosition)
        ->setText(qtTrId("search"));
    // Always there, with text or without: it leaves the search, as the history button does.
    m_cancelSearch = m_searchField->addAction(Toolcrate::Symbol::icon(u"xmark"), QLineEdit::TrailingPosition);
    m_cancelSearch->setObjectName(u"cancelSearch"_s);
    m_cancelSearch->setText(qtTrId("cancel"));
    m_cancelSearch->setToolTip(qtTrId("cancel"));
    m_history = barButton(this, u"timer", "history");
    m_history->setCheckable(true);
    m_search = barButton(this, u"magnifyingglass", "search");
    m_hide = barButton(this, u"chevron.right", "hide");
    m_pin = barButton(this, u"pin.slash.fill", nullptr);
    m_movable = barButton(this, u"arrow.up.and.down.and.arrow.left.and.right", nullptr);
    // Checked while the window floats, so the state shows without reading the tooltip.
    m_movable->setCheckable(true);
    m_mainWindow = barButton(this, u"macwindow", "showMainWindow");
    m_gear = barButton(this, u"gearshape.fill", "sideWindow.more");
    m_gear->setPopupMode(QToolButton::InstantPopup);
    // A faint rule in the palette's own shade, so it reads in a dark palette as in a light one.
    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setBackgroundRole(QPalette::Mid);
    m_divider->setAutoFillBackground(true);

    SideWindowState& state = m_listState.sideWindowState();
    connect(m_history, &QToolButton::clicked, this,
            [this] { m_listState.setSideWindowSelection(SideWindowState::Selection::all(), QString()); });
    connect(m_cancelSearch, &QAction::triggered, this,
            [this] { m_listState.setSideWindowSelection(SideWindowState::Selection::all(), QString()); });
    connect(m_search, &QToolButton::clicked, this,
            [this] { m_listState.setSideWindowSelection(SideWindowState::Selection::search(), QString()); });
    connect(m_hide, &QToolButton::clicked, this, [this] { emit hideRequested(); });
    connect(m_pin, &QToolButton::clicked, this, [this] {
        m_settings.update([](Preference& preference) { preference.pinSideWindow = !preference.pinSideWindow; });
    });
    connect(m_movable, &QToolButton::clicked, this, [this] {
        emit toggleMovableRequested();
        refreshButtons();
    });
    m_mainWindow->setEnabled(m_window.hasMainWindow);
    connect(m_mainWindow, &QToolButton::clicked, this, &SideWindowView::showMainWindowRequested);

    // The field edits the list's search text; the list reloads half a second after the last change.
    m_listState.searchState().setTextField(m_searchField);
    connect(m_searchField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_listState.setSearchText(text); });
    connect(&state, &SideWindowState::searchTextChanged, this, [this] {
        const QString& text = m_listState.sideWindowState().searchText();
        if (m_searchField->text() != text)
            m_searchField->setText(text);
    });
    connect(&state, &SideWindowState::selectionChanged, this, &SideWindowView::followSelection);
    connect(&m_settings, &Store::preferenceChanged, this,
            [this, limit = m_settings.preference().fetchLimitSideWindow](const Preference& preference) mutable {
                if (preference.position != m_arrangedFor)
                    arrange(preference.position);
                m_list->setShowsMenuButton(preference.showMenuButton());
                refreshButtons();
                if (preference.fetchLimitSideWindow != limit) {
                    limit = preference.fetchLimitSideWindow;
                    if (m_hasAppeared)
                        m_listState.reload();
                }
            });

    // The keys the field keeps to itself but the list acts on, and those the window sends, reach the list.
    m_searchField->installEventFilter(this);
    connect(&m_listState.searchState(), &SearchState::keyForwarded, this, &SideWindowView::handleSearchFieldEvent);
    if (m_window.keyHandler) {
        m_window.keyHandler->onEvent = [holder = QPointer<ClipListState>(&m_listState)](const KeyEvent& event) {
            if (holder)
                holder->keyMap().handleKeyEvent(event);
        };
    }
    connect(&m_listState, &ClipListState::itemsChanged, this, [this] {
        if (std::exchange(m_selectsNewestOnLoad, false))
            // After the list view has shown the new clips.
            Platform::DispatchQueue::main().async([self = QPointer(this)] {
                if (self)
                    self->selectNewest();
            });
    });
    observeNotifications();

    arrange(m_settings.preference().position);
    followSelection();
}

void SideWindowView::observeNotifications()
{
    Platform::NotificationCenter& center = Platform::NotificationCenter::defaultCenter();
    QPointer self(this);
    m_observations.push_back(center.addObserver(
        u"didShowSideWindow"_s, &Platform::DispatchQueue::main(),
        [self](const Platform::Notification&) {
            if (self && self->m_settings.preference().focusLatestItemWhenOpen())
                self->selectNewest();
        },
        this));
    // Ctrl+F or Tab while searching: the field takes the keys again.
    m_observations.push_back(center.addObserver(
        ClipKeyMap::focusSearch, &Platform::DispatchQueue::main(),
        [self](const Platform::Notification&) {
            if (!self || !self->m_searchField->isVisible())
                return;
            self->m_searchField->setFocus(Qt::ShortcutFocusReason);
            self->m_listState.searchState().moveCursorToEnd();
        },
        this));
    // A store set up anew (sync switched) has other clips.
    m_observations.push_back(center.addObserver(
        Database::didSetupContainer, &Platform::DispatchQueue::main(),
        [self](const Platform::Notification&) {
            if (self && self->m_hasAppeared)
                self->m_listState.reload();
        },
        this));
}

void SideWindowView::selectNewest()
{
    ListController* list = m_listState.controller();
    if (!list)
        return;
    if (m_listState.items().empty() || m_listState.loadingState().isLoading()) {
        m_selectsNewestOnLoad = true;
        return;
    }
    list->selectItem(0);
}

bool SideWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_searchField && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        searchFocusChanged(static_cast<const QFocusEvent&>(*event));
    if (watched == m_searchField && event->type() == QEvent::KeyPress) {
        if (const auto mapped = KeyEvent::fromKeyDown(static_cast<const QKeyEvent&>(*event));
            mapped && m_listState.searchState().handleKeyDown(*mapped))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SideWindowView::searchFocusChanged(const QFocusEvent& event)
{
    // The window itself coming or going, or a menu over it, is no turn of the user to or from the field.
    if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
        return;
    ListController* list = m_listState.controller();
    if (!list)
        return;
    // While the field has the keys no clip looks chosen; leaving it, the first result is the one the keys act on.
    if (event.gotFocus())
        list->deselectAll();
    else if (!m_listState.items().empty())
        list->selectItem(0);
}

void SideWindowView::handleSearchFieldEvent(const KeyEvent& event)
{
    // Up and down leave the field for the list, which moves its selection from there.
    if (event.kind == KeyEvent::Kind::upArrow || event.kind == KeyEvent::Kind::downArrow) {
        if (m_list) {
            m_list->setFocus(Qt::OtherFocusReason);
            m_listState.keyMap().handleKeyEvent(event);
        }
        return;
    }
    m_listState.keyMap().handleSearchFieldEvent(event);
}

void SideWindowView::setGearMenu(QMenu* menu)
{
    m_gear->setMenu(menu);
}

void SideWindowView::setCollections(FolderLoader& folders)
{
    delete m_strip;
    m_strip = new CollectionStrip(folders, m_listState, this);
    connect(m_strip, &CollectionStrip::manageRequested, this, &SideWindowView::manageCollectionsRequested);
    arrange(m_arrangedFor);
}

void SideWindowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The keys go to the clips when the window opens, not to the bar button the focus chain starts with, which
    // would take the arrow keys for itself.
    if (m_list && !m_searchField->hasFocus())
        m_list->setFocus(Qt::ActiveWindowFocusReason);
    // The first load waits until someone looks.
    if (!m_hasAppeared) {
        m_hasAppeared = true;
        m_listState.reload();
    }
}

void SideWindowView::arrange(Preference::Position position)
{
    m_arrangedFor = position;
    delete layout();
    const bool band = position == Preference::Position::top || position == Preference::Position::bottom;
    const ListDisplay display = band ? ListDisplay::horizontal : ListDisplay::vertical;
    if (!m_list || m_list->display() != display) {
        // One list view at a time: the old one hands the list state's controller back as it goes.
        delete m_list;
        m_list = new CollectionView(display, m_listState, m_pictures, this);
        m_list->setCellMenu(ContextMenuBuilder::forList(m_listState));
        m_list->setShowsMenuButton(m_settings.preference().showMenuButton());
        new LoadingOverlay(*m_list, m_listState);
        new DropOutline(*m_list, m_listState);
    }
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(band ? 4 : 0);
    if (band) {
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(16, position == Preference::Position::bottom ? 12 : 0, 16,
                                position == Preference::Position::top ? 12 : 0);
        m_searchField->setFixedWidth(searchFieldWidth);
        m_divider->hide();
        bar->addWidget(m_history);
        if (m_strip) {
            m_strip->setNamed(true);
            bar->addWidget(m_strip);
            // Room kept after the chips, so the last one never runs into the search field.
            bar->addSpacing(200);
        }
        bar->addStretch();
        bar->addWidget(m_search);
        bar->addWidget(m_searchField);
        for (QWidget* button : {m_hide, m_pin, m_movable, m_mainWindow, m_gear})
            bar->addWidget(button);
        // The bar faces the middle of the screen.
        if (position == Preference::Position::top) {
            root->addWidget(m_list, 1);
            root->addLayout(bar);
        } else {
            root->addLayout(bar);
            root->addWidget(m_list, 1);
        }
    } else {
        m_searchField->setMinimumWidth(0);
        m_searchField->setMaximumWidth(QWIDGETSIZE_MAX);
        auto* controls = new QVBoxLayout;
        controls->setContentsMargins(8, 8, 8, 8);
        controls->setSpacing(0);
        auto* accessory = new QHBoxLayout;
        accessory->setContentsMargins(6, 0, 6, 0);
        accessory->addWidget(m_search);
        accessory->addWidget(m_history);
        if (m_strip) {
            m_strip->setNamed(false);
            accessory->addWidget(m_strip, 1);
        }
        accessory->addWidget(m_searchField, 1);
        accessory->addStretch();
        controls->addLayout(accessory);
        m_divider->show();
        controls->addSpacing(8);
        controls->addWidget(m_divider);
        controls->addSpacing(8);
        auto* row = new QHBoxLayout;
        // Mirrored so that the hide chevron sits at the window's edge.
        if (position == Preference::Position::left) {
            row->addWidget(m_gear);
            row->addWidget(m_mainWindow);
            row->addStretch();
            for (QWidget* button : {m_movable, m_pin, m_hide})
                row->addWidget(button);
        } else {
            for (QWidget* button : {m_hide, m_pin, m_movable})
                row->addWidget(button);
            row->addStretch();
            row->addWidget(m_mainWindow);
            row->addWidget(m_gear);
        }
        controls->addLayout(row);
        root->addWidget(m_list, 1);
        root->addLayout(controls);
    }
    m_hide->setIcon(Toolcrate::Symbol::icon(hideSymbol(position)));
    followSelection();
    refreshButtons();
}

void SideWindowView::refreshButtons()
{
    const bool pinned = m_settings.preference().pinSideWindow;
    m_pin->setIcon(Toolcrate::Symbol::icon(pinned ? u"pin.fill" : u"pin.slash.fill"));
    m_pin->setToolTip(qtTrId(pinned ? "clickToAutoHide" : "clickToStayOnTop"));
    m_pin->setAccessibleName(m_pin->toolTip());
    const bool movable = m_window.isMovable && m_window.isMovable();
    m_movable->setToolTip(movable ? qtTrId("Snap back to edge of screen") : qtTrId("Make window movable"));
    m_movable->setAccessibleName(m_movable->toolTip());
    m_movable->setChecked(movable);
}

void SideWindowView::followSelection()
{
    const SideWindowState::Selection& selection = m_listState.sideWindowState().selection();
    const bool searching = selection == SideWindowState::Selection::search();
    m_history->setChecked(selection == SideWindowState::Selection::all());
    m_searchField->setVisible(searching);
    m_search->setVisible(!searching);
    // In the column the field covers the row it replaces.
    const bool band = m_arrangedFor == Preference::Position::top || m_arrangedFor == Preference::Position::bottom;
    if (!band)
        m_history->setVisible(!searching);
    if (m_strip)
        m_strip->setVisible(band || !searching);
    if (searching) {
        m_searchField->setFocus();
        m_listState.searchState().moveCursorToEnd();
    } else if (m_searchField->hasFocus()) {
        m_searchField->clearFocus();
    }
}

} // namespace Clipnest

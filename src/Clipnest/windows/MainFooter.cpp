// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/MainFooter.h"

#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/Store.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Screens.h"
#include "Toolcrate/interface/Symbol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
// Builds the main window's footer: a page strip, a filter button with its popup, a search field
// and a pin button. The list state is the shared source of truth. Each change to page, search or
// filter copies its main part, edits the copy, sets it back and then reloads the list. The state's
// signals lead back to the footer's update(), which rebuilds the strip and redraws the buttons.
// The filter popup works on a filter of its own, so the list sees nothing until it is applied or
// reset.
bool isDefault(const ClipListState::Filter& filter)
{
    return filter.selectFolder.kind() == ClipListState::SelectFolder::Kind::all && !filter.app && !filter.itemType &&
           !filter.locked && !filter.hasName && !filter.useFromDate && !filter.useToDate;
}

} // namespace

PaginationView::PaginationView(int pageCount, int currentPage, std::function<void(int)> onSelect, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"pagination"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto* label = new QLabel(qtTrId("page"), this);
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(secondary));
    label->setPalette(secondary);
    row->addWidget(label);
    auto* scroll = new QScrollArea(this);
    scroll->setFixedWidth(300);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* strip = new QWidget(scroll);
    auto* buttons = new QHBoxLayout(strip);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    // Pages count from 0 in the list state and from 1 on the buttons: with currentPage 2, the
    // button reading 3 is the bold one.
    for (int index = 0; index < pageCount; ++index) {
        auto* button = new QToolButton(strip);
        button->setText(QString::number(index + 1));
        button->setAutoRaise(true);
        if (index == currentPage) {
            QFont font = button->font();
            font.setWeight(QFont::DemiBold);
            button->setFont(font);
            QPalette accent = button->palette();
            accent.setColor(QPalette::ButtonText, Toolcrate::Color::accent());
            button->setPalette(accent);
        }
        // Every button holds its own copy of the callback and its index, so nothing refers to the
        // constructor's arguments after it returns.
        connect(button, &QToolButton::clicked, this, [onSelect, index] { onSelect(index); });
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    buttons->addStretch();
    scroll->setWidget(strip);
    scroll->setWidgetResizable(false);
    // With resizing by the scroll area turned off, the strip has to take its full width itself;
    // what exceeds the 300 pixels is scrolled.
    strip->adjustSize();
    scroll->setFixedHeight(strip->sizeHint().height());
    row->addWidget(scroll);
}

MainFilterView::MainFilterView(ClipListState& listState, FolderLoader& folders, AppLoader& apps, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_listState(listState), m_folders(folders), m_apps(apps)
{
    setObjectName(u"filterPanel"_s);
    // Closing deletes the popup through a deferred delete, so members can still be used after
    // close() until control returns to the event loop.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(fixedSize);
    // Each opening starts from the list's filter; what was neither applied nor reset is dropped.
    m_filter = m_listState.main().filter;
    showFilter();
}

// Installs the form layout and fills it from m_filter; meant to run once per popup. The combo
// boxes report through activated, which fires for the user's choices and not for
// setCurrentIndex(), so filling them does not write back into the filter.
void MainFilterView::showFilter()
{
    auto* form = new QFormLayout(this);
    auto* collection = new QComboBox(this);
    collection->setObjectName(u"collection"_s);
    collection->addItem(qtTrId("none"));
    collection->addItem(qtTrId("all"));
    // The separator takes up an index too: none is 0, all is 1, the separator 2, and collections
    // start at 3.
    collection->insertSeparator(2);
    // A copy, which the handler below captures as well: indexes keep matching the entries shown
    // even if the loader's list changes while the popup is open.
    const std::vector<Folder> folders = m_folders.folders();
    for (const Folder& folder : folders)
        collection->addItem(folder.name);
    switch (m_filter.selectFolder.kind()) {
    case ClipListState::SelectFolder::Kind::none:
        collection->setCurrentIndex(0);
        break;
    case ClipListState::SelectFolder::Kind::all:
        collection->setCurrentIndex(1);
        break;
    case ClipListState::SelectFolder::Kind::folder: {
        const Folder& held = *m_filter.selectFolder.folderValue();
        // Matched by id, so a collection renamed since the filter was set is still found.
        const auto found = std::find_if(folders.cbegin(), folders.cend(),
                                        [&held](const Folder& folder) { return folder.id == held.id; });
        if (found == folders.cend()) {
            // Gone from the loader while the filter holds it: it stays chosen.
            collection->addItem(held.name);
            collection->setCurrentIndex(collection->count() - 1);
        } else {
            collection->setCurrentIndex(3 + static_cast<int>(found - folders.cbegin()));
        }
        break;
    }
    }
    // Lets the entry for a vanished collection be chosen again after another one was tried. With
    // two collections in the loader they sit at 3 and 4 and the vanished one at 5; 5 - 3 = 2 is
    // past the copied list, so the kept choice is restored.
    const ClipListState::SelectFolder kept = m_filter.selectFolder;
    connect(collection, &QComboBox::activated, this, [this, folders, kept](int index) {
        if (index == 0)
            m_filter.selectFolder = ClipListState::SelectFolder::none();
        else if (index == 1)
            m_filter.selectFolder = ClipListState::SelectFolder::all();
        else if (index - 3 < static_cast<int>(folders.size()))
            m_filter.selectFolder = ClipListState::SelectFolder::folder(folders[static_cast<size_t>(index - 3)]);
        else
            m_filter.selectFolder = kept;
    });
    form->addRow(qtTrId("collection"), collection);

    auto* kind = new QComboBox(this);
    kind->setObjectName(u"clipType"_s);
    kind->addItem(qtTrId("all"));
    kind->insertSeparator(1);
    for (ItemType type : allItemTypes)
        kind->addItem(title(type));
    // Types start at 2, after "all" and the separator, so the third type is selected at index 4.
    // The handler below subtracts the same 2.
    if (m_filter.itemType)
        kind->setCurrentIndex(2 +
                              static_cast<int>(std::find(allItemTypes.begin(), allItemTypes.end(), *m_filter.itemType) -
                                               allItemTypes.begin()));
    connect(kind, &QComboBox::activated, this, [this](int index) {
        m_filter.itemType = index < 2 ? std::nullopt : std::optional(allItemTypes[static_cast<size_t>(index - 2)]);
    });
    form->addRow(qtTrId("clipType"), kind);

    auto* app = new QComboBox(this);
    app->setObjectName(u"app"_s);
    app->addItem(qtTrId("all"));
    app->insertSeparator(1);
    std::vector<ClipboardApp> apps = m_apps.apps();
    // A filtered app the loader no longer lists is added to the local copy. It then has an index
    // like the others, and the handler needs no special case for it.
    if (m_filter.app && std::none_of(apps.cbegin(), apps.cend(), [this](const ClipboardApp& candidate) {
            return candidate.bundleId == m_filter.app->bundleId;
        }))
        apps.push_back(*m_filter.app);
    for (const ClipboardApp& candidate : apps) {
        app->addItem(candidate.name);
        if (m_filter.app && candidate.bundleId == m_filter.app->bundleId)
            app->setCurrentIndex(app->count() - 1);
    }
    // Must capture the list after the addition above; otherwise the last entry would index past
    // its end.
    connect(app, &QComboBox::activated, this, [this, apps](int index) {
        m_filter.app = index < 2 ? std::nullopt : std::optional(apps[static_cast<size_t>(index - 2)]);
    });
    form->addRow(qtTrId("app"), app);

    auto* locked = new QCheckBox(qtTrId("filter.locked"), this);
    // Set before connecting, so showing the present value does not run the handler.
    locked->setChecked(m_filter.locked);
    connect(locked, &QCheckBox::toggled, this, [this](bool on) { m_filter.locked = on; });
    form->addRow(locked);
    auto* named = new QCheckBox(qtTrId("filter.hasName"), this);
    named->setChecked(m_filter.hasName);
    connect(named, &QCheckBox::toggled, this, [this](bool on) { m_filter.hasName = on; });
    form->addRow(named);

    // Makes one row for either end of the date range; the member pointers say which flag and which
    // date of the filter it edits. Unticking turns the flag off but keeps the date, so ticking
    // again brings it back.
    const auto dateRow = [this, form](const char* key, bool ClipListState::Filter::*use,
                                      QDateTime ClipListState::Filter::*date) {
        auto* check = new QCheckBox(qtTrId(key), this);
        auto* edit = new QDateTimeEdit(m_filter.*date, this);
        edit->setDisplayFormat(u"yyyy-MM-dd HH:mm"_s);
        check->setChecked(m_filter.*use);
        edit->setEnabled(m_filter.*use);
        connect(check, &QCheckBox::toggled, this, [this, edit, use](bool on) {
            m_filter.*use = on;
            edit->setEnabled(on);
        });
        // Whatever time zone the field reports in, the filter holds the date in UTC.
        connect(edit, &QDateTimeEdit::dateTimeChanged, this,
                [this, date](const QDateTime& value) { m_filter.*date = value.toUTC(); });
        form->addRow(check, edit);
    };
    dateRow(QT_TRID_NOOP("filter.from"), &ClipListState::Filter::useFromDate, &ClipListState::Filter::fromDate);
    dateRow(QT_TRID_NOOP("filter.to"), &ClipListState::Filter::useToDate, &ClipListState::Filter::toDate);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* reset = new QPushButton(qtTrId("reset"), this);
    auto* apply = new QPushButton(qtTrId("apply"), this);
    connect(reset, &QPushButton::clicked, this, &MainFilterView::reset);
    connect(apply, &QPushButton::clicked, this, &MainFilterView::apply);
    buttons->addWidget(reset);
    buttons->addWidget(apply);
    form->addRow(buttons);
}

void MainFilterView::apply()
{
    // An unchanged filter closes the popup without a reload, which also leaves the user on the
    // current page.
    if (!(m_listState.main().filter == m_filter)) {
        ClipListState::Main main = m_listState.main();
        main.filter = m_filter;
        // A page number belongs to the old result: page 8 may not exist under a narrower filter,
        // so paging starts over.
        main.pagination = {};
        m_listState.setMain(main);
        m_listState.reload();
    }
    close();
}

// Clears the filter but leaves the search text and category as they are. Unlike apply(), it
// reloads even if the filter was already at its defaults.
void MainFilterView::reset()
{
    ClipListState::Main main = m_listState.main();
    main.filter = ClipListState::Filter();
    main.pagination = {};
    m_listState.setMain(main);
    m_filter = ClipListState::Filter();
    close();
    m_listState.reload();
}

MainFooter::MainFooter(Store& store, ClipListState& listState, FolderLoader& folders, AppLoader& apps, QWidget* parent)
    : QWidget(parent), m_store(store), m_listState(listState), m_folders(folders), m_apps(apps),
      m_row(new QHBoxLayout(this)), m_filterButton(new QToolButton(this)), m_search(new QLineEdit(this)),
      m_pin(new QToolButton(this))
{
    setObjectName(u"footer"_s);
    m_row->setContentsMargins(8, 8, 8, 8);
    // The stretch is the first item in the row; update() inserts the page strip before it, which
    // puts the strip at the left and the other controls at the right.
    m_row->addStretch();
    m_filterButton->setAutoRaise(true);
    m_filterButton->setToolTip(qtTrId("filter"));
    m_filterButton->setAccessibleName(qtTrId("filter"));
    connect(m_filterButton, &QToolButton::clicked, this, &MainFooter::openFilter);
    m_row->addWidget(m_filterButton);
    m_search->setPlaceholderText(qtTrId("search"));
    m_search->setAccessibleName(qtTrId("search"));
    m_search->setFixedWidth(200);
    m_clear = m_search->addAction(Toolcrate::Symbol::icon(u"x.circle"), QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, &MainFooter::clearSearch);
    // Typing only shows or hides the clear button; the search itself waits for Return.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });
    connect(m_search, &QLineEdit::returnPressed, this, &MainFooter::submitSearch);
    m_row->addWidget(m_search);
    m_pin->setAutoRaise(true);
    m_pin->setIconSize(QSize(14, 14));
    connect(m_pin, &QToolButton::clicked, this, [this] {
        m_store.update([](Preference& preference) { preference.anchorsMainWindow = !preference.anchorsMainWindow; });
    });
    m_row->addWidget(m_pin);
    // These four signals run this class's own update(), which hides the repaint method of QWidget
    // under the same name.
    connect(&m_store, &Store::preferenceChanged, this, &MainFooter::update);
    connect(&m_listState, &ClipListState::mainChanged, this, &MainFooter::update);
    connect(&m_listState, &ClipListState::paginationChanged, this, &MainFooter::update);
    connect(&m_listState.loadingState(), &LoadingState::isLoadingChanged, this, &MainFooter::update);
    update();
}

void MainFooter::update()
{
    const ClipListState::Main& main = m_listState.main();
    const int pages = main.pagination.pageCount;
    // Built anew instead of adjusted, since page count and current page are fixed when a strip is
    // made. Deleting a null pointer does nothing, so the first call is fine.
    delete m_pagination;
    m_pagination = nullptr;
    // A hidden footer builds its strip when it shows.
    if (pages >= 2 && isVisible()) {
        m_pagination = new PaginationView(
            pages, main.pagination.currentPage, [this](int index) { selectPage(index); }, this);
        // Blocks further page choices until the running load is over; the loading signal then
        // brings control back here.
        m_pagination->setEnabled(!m_listState.loadingState().isLoading());
        m_row->insertWidget(0, m_pagination);
    }
    m_filterButton->setVisible(main.category.kind() == Category::Kind::all);
    // The accent colour tells the user that a filter narrows the list while the popup is closed.
    const QColor tint = isDefault(main.filter) ? palette().color(QPalette::ButtonText) : Toolcrate::Color::accent();
    m_filterButton->setIcon(
        QIcon(Toolcrate::Symbol::image(u"line.3.horizontal.decrease.circle", 16, tint, devicePixelRatioF())));
    const bool anchors = m_store.preference().anchorsMainWindow;
    m_pin->setIcon(Toolcrate::Symbol::icon(anchors ? u"pin.fill" : u"pin.slash.fill"));
    m_pin->setToolTip(qtTrId(anchors ? "clickToAutoHide" : "clickToStayOnTop"));
    m_pin->setAccessibleName(m_pin->toolTip());
}

void MainFooter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shows caused by the window system, such as a restore after minimising, are spontaneous, and
    // the strip was kept through those. The widget already counts as visible here, so update() can
    // build it.
    if (!event->spontaneous())
        update();
}

void MainFooter::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A closed window's page strip, a button a page (a thousand over 100,000 clips), comes back with the next
    // show; a window only minimised keeps it.
    if (!event->spontaneous()) {
        delete m_pagination;
        m_pagination = nullptr;
    }
}

void MainFooter::openFilter()
{
    auto* view = new MainFilterView(m_listState, m_folders, m_apps, this);
    m_filterView = view;
    // The popup's bottom left corner meets the button's top left one, so it opens upwards; it is
    // then shifted if the screen's available area would cut it off.
    const QRect above(m_filterButton->mapToGlobal(QPoint(0, -MainFilterView::fixedSize.height())),
                      MainFilterView::fixedSize);
    const QScreen* screen = m_filterButton->screen();
    view->move(screen ? Toolcrate::Screens::keptInside(above, screen->availableGeometry()).topLeft() : above.topLeft());
    view->show();
}

// Takes over the text as typed, spaces included, and returns to the first page, as the old page
// belongs to another result.
void MainFooter::submitSearch()
{
    ClipListState::Main main = m_listState.main();
    main.searchText = m_search->text();
    main.pagination = {};
    m_listState.setMain(main);
    m_listState.reload();
}

void MainFooter::clearSearch()
{
    // Emptying the field hides the clear button through textChanged but starts no search, so the
    // state is changed and reloaded explicitly below.
    m_search->clear();
    ClipListState::Main main = m_listState.main();
    main.pagination = {};
    main.searchText.clear();
    m_listState.setMain(main);
    m_listState.reload();
}

void MainFooter::selectPage(int index)
{
    ClipListState::Main main = m_listState.main();
    // Changes just the current page; the page count in the copied state stays, so the strip can be
    // rebuilt before the reload has finished.
    main.pagination.currentPage = index;
    m_listState.setMain(main);
    m_listState.reload();
}

} // namespace Clipnest

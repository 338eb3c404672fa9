// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/MainWindowController.h"

#include "Clipnest/enrichment/FileService.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/ContextMenuBuilder.h"
#include "Clipnest/list/ListKeyFilter.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/FolderDrop.h"
#include "Clipnest/windows/LoadingOverlay.h"
#include "Clipnest/windows/MainFooter.h"
#include "Clipnest/windows/Sidebar.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/workspace/WorkArea.h"
#include "Toolcrate/interface/Screens.h"
#include "Toolcrate/interface/WindowFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

// Builds the window that browses clips and the controller that opens it. Sidebar, grid and footer
// work on one ClipListState: a chosen category or a new page size is first written into its main
// query, and reload() then loads the list by that query, so the write has to come before the
// reload. Closing empties the list and gives up the native window but keeps the widgets, and the
// next show event loads again. The controller builds the window on first use, passes its signals
// on and deletes it at the end.
MainWindow::MainWindow(const MainCollaborators& collaborators, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(collaborators.store),
      m_listState(std::make_unique<ClipListState>(ClipListState::Place::main, collaborators.database,
                                                  collaborators.listServices,
                                                  [&store = collaborators.store] { return store.preference(); })),
      m_tagDebouncer(100ms, Platform::DispatchQueue::main())
{
    setObjectName(u"mainWindow"_s);
    setWindowTitle(u"Clipnest"_s);
    resize(initialSize);
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    // The drop handler reads m_listState when a drop happens, not now. The splitter is the
    // sidebar's parent, so the sidebar is destroyed with the window.
    m_sidebar =
        new Sidebar(collaborators.apps, collaborators.folders, collaborators.database,
                    {.dropOnFolder =
                         [this](const QMimeData* data, const Folder& folder) {
                             return FolderDrop::moveItemToFolder(FolderDrop::providers(*data), *m_listState, folder);
                         },
                     .appIcon = collaborators.appIcon},
                    split);
    connect(m_sidebar, &Sidebar::categorySelected, this, &MainWindow::selectCategory);
    connect(m_sidebar, &Sidebar::openSettingsRequested, this, &MainWindow::settingsRequested);
    m_sidebar->setMinimumWidth(sidebarWidth);
    auto* column = new QWidget(split);
    column->setMinimumWidth(listMinimumWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    // The loader is captured by reference and asked at each call, so it has to outlive the window.
    m_listState->setFolders([&folders = collaborators.folders] { return folders.folders(); });
    ClipActions& actions = m_listState->actions();
    connect(&actions, &ClipActions::openCollectionSettingsRequested, this, &MainWindow::collectionSettingsRequested);
    actions.setSharesNearby(collaborators.sharesNearby);
    connect(&actions, &ClipActions::peerShareRequested, this, &MainWindow::peerShareRequested);
    connect(&actions, &ClipActions::editRequested, this, &MainWindow::editRequested);
    connect(&actions, &ClipActions::openUrlRequested, this, [](const QUrl& url) { FileService().open(url); });
    m_grid = new CollectionView(ListDisplay::grid, *m_listState, collaborators.pictures, column);
    m_grid->setFolders([&folders = collaborators.folders] { return folders.folders(); });
    m_grid->setCellMenu(ContextMenuBuilder::forList(*m_listState));
    new LoadingOverlay(*m_grid, *m_listState);
    stack->addWidget(m_grid, 1);
    m_footer = new MainFooter(collaborators.store, *m_listState, collaborators.folders, collaborators.apps, column);
    stack->addWidget(m_footer);
    // Tab from the clips reaches the search field first.
    setTabOrder(m_grid, &m_footer->searchField());
    split->addWidget(m_sidebar);
    split->addWidget(column);
    // Only the list column, index 1, has a stretch factor, so extra width goes to the clips and
    // the sidebar keeps its own.
    split->setStretchFactor(1, 1);
    // initialSize is (260 + 24) * 4 + 250 + 40 = 1426 wide, so this asks for 250 for the sidebar
    // and 1176 for the list.
    split->setSizes({sidebarWidth, initialSize.width() - sidebarWidth});
    layout->addWidget(split);
    m_sidebar->setCurrentCategory(m_listState->main().category);

    // The current values are applied directly, as the window is not on screen yet and a changed
    // flag has nothing to hide. Later values come through the signal below, and m_fetchLimit
    // remembers the page size in use so that a change can be told from other preference changes.
    const Preference preference = m_store.preference();
    m_fetchLimit = static_cast<int>(preference.fetchLimit);
    setWindowFlag(Qt::WindowStaysOnTopHint, preference.anchorsMainWindow);
    m_grid->setShowsMenuButton(preference.showMenuButton());
    connect(&m_store, &Store::preferenceChanged, this, [this](const Preference& changed) {
        m_grid->setShowsMenuButton(changed.showMenuButton());
        // Without this comparison every preference change would hide the window and show it again.
        if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != changed.anchorsMainWindow)
            setStaysOnTop(changed.anchorsMainWindow);
        // A new page size starts again from the first page.
        if (static_cast<int>(changed.fetchLimit) != m_fetchLimit) {
            // The page is reset even while the window is hidden; only the reload is skipped then,
            // because the next show does it.
            m_fetchLimit = static_cast<int>(changed.fetchLimit);
            ClipListState::Main main = m_listState->main();
            main.pagination = {};
            m_listState->setMain(main);
            if (isVisible())
                reload();
        }
    });
}

MainWindow::~MainWindow()
{
    // Drops a reload still waiting for its delay before the members it would use are destroyed.
    m_tagDebouncer.cancel();
}

void MainWindow::selectCategory(const std::optional<Category>& category)
{
    // No selection counts as the category of all clips.
    const Category chosen = category.value_or(Category::all());
    // Runs on a later turn of the main queue, when the window may already be gone, hence the
    // guarded pointer here and in the delayed reload.
    Platform::DispatchQueue::main().async([window = QPointer(this), chosen] {
        if (!window)
            return;
        ClipListState::Main main = window->m_listState->main();
        main.category = chosen;
        main.searchText.clear();
        // A change of category always starts from the first page.
        main.pagination = {};
        window->m_listState->setMain(main);
        // The state changes with each selection but the load waits for a pause: selections at 0,
        // 40 and 90 ms write the state three times and reload once, at about 190 ms.
        window->m_tagDebouncer.run([window] {
            if (window)
                window->reload();
        });
    });
}

void MainWindow::reload()
{
    m_listState->reload();
}

void MainWindow::setStaysOnTop(bool on)
{
    // Has to be read before the flag changes. The show() below also sends a fresh show event, so a
    // visible window puts the focus on its grid and reloads.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a top-level window's flags hides it.
    if (visible)
        show();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; the list and the focus stay as they were then.
    if (!event->spontaneous()) {
        // Typing in a fresh window goes to the clips, not to the sidebar's type-ahead.
        m_grid->setFocus(Qt::ActiveWindowFocusReason);
        reload();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    forwardKey(event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* event)
{
    forwardKey(event);
}

void MainWindow::forwardKey(QKeyEvent* event)
{
    // The grid's own keys went through its list commands already on their way up here, and so did a key
    // forwarded to it that it did not take.
    if (m_forwarding || m_grid->hasFocus() || m_grid->isAncestorOf(focusWidget())) {
        event->ignore();
        return;
    }
    const bool modifier = ListKeyFilter::isModifierKey(event->key());
    // A held modifier only tells the list (the number badges); a key press makes the list the focus first.
    if (!modifier) {
        // The release of an ordinary key is not passed on: its press has already moved the focus
        // to the grid, which normally gets the release itself.
        if (event->type() != QEvent::KeyPress) {
            event->ignore();
            return;
        }
        m_grid->setFocus(Qt::ShortcutFocusReason);
    }
    // Qt hands a key event the grid ignores up to its parents, which leads back to this window.
    // The flag stops it there instead of sending it to the grid again without end.
    m_forwarding = true;
    QCoreApplication::sendEvent(m_grid, event);
    m_forwarding = false;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_listState->dropItemsLoader();
    // The window stays built for the next open, which loads its page anew; the page's records, pictures
    // and info lines need not wait for it.
    m_listState->dropItems();
    // The native window and its backing store are made again by the next show; a reopen costs what the
    // first open does. Only once the close finished hiding the window.
    QTimer::singleShot(0, this, [this] {
        // A window shown again before this turn keeps its native window. With `this` as the
        // timer's context, nothing runs once the window is deleted.
        if (!isVisible())
            destroy();
    });
    m_listState->giveMemoryBackSoon();
    emit closed();
}

MainWindowController::MainWindowController(MainCollaborators collaborators, QObject* parent)
    : QObject(parent), m_collaborators(std::move(collaborators))
{}

MainWindowController::~MainWindowController()
{
    uninstall(this);
    // The window was built without a parent, so it is deleted here; if it was never built, the
    // pointer is null and nothing happens.
    delete m_window;
}

MainWindow& MainWindowController::window()
{
    if (!m_window) {
        m_window = new MainWindow(m_collaborators);
        auto* frame =
            new Toolcrate::WindowFrame(*m_window, QString::fromLatin1(frameName), m_collaborators.settingsPath);
        // The stored frame is restored before the screen is looked up, so that the fit uses the
        // screen the window ended up on. The last argument below is true only when no frame was
        // restored.
        const bool restored = frame->restore();
        const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            Toolcrate::Screens::fitIntoArea(*m_window, Platform::WorkArea::of(*screen), !restored);
        connect(m_window, &MainWindow::closed, this, &MainWindowController::windowClosed);
        connect(m_window, &MainWindow::settingsRequested, this, &MainWindowController::settingsRequested);
        connect(m_window, &MainWindow::collectionSettingsRequested, this,
                &MainWindowController::collectionSettingsRequested);
        connect(m_window, &MainWindow::peerShareRequested, this, &MainWindowController::peerShareRequested);
        connect(m_window, &MainWindow::editRequested, this, &MainWindowController::editRequested);
    }
    return *m_window;
}

void MainWindowController::show(const Category& category)
{
    emit hideSideWindowRequested();
    MainWindow& opened = window();
    // The category is set before the window is shown, because the show event reloads with whatever
    // the state holds by then.
    ClipListState::Main main = opened.listState().main();
    main.category = category;
    opened.listState().setMain(main);
    opened.sidebar().setCurrentCategory(category);
    // Read before show(), after which it would be true in either case.
    const bool wasVisible = opened.isVisible();
    emit shown();
    opened.show();
    opened.raise();
    opened.activateWindow();
    // A show of a hidden window reloads as it appears; one already open reloads here.
    if (wasVisible)
        opened.reload();
}

} // namespace Clipnest

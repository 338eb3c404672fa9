// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/Sidebar.h"

#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/Tint.h"
#include "Clipnest/windows/FolderDrop.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
/// Rows of applications are told apart by bundle identifier: two programs may share a display name.
bool sameRow(const Category& a, const Category& b)
{
    // Only a pair of applications is matched by identifier, so an application whose name has
    // changed since it was selected is still found; any other pair, mixed kinds included, goes by
    // Category's own equality.
    if (a.kind() == Category::Kind::app && b.kind() == Category::Kind::app)
        return a.appValue()->bundleId == b.appValue()->bundleId;
    return a == b;
}
} // namespace

Sidebar::Sidebar(AppLoader& apps, FolderLoader& folders, Database& database, Actions actions, QWidget* parent)
    : QListWidget(parent), m_apps(apps), m_folders(folders), m_database(database), m_actions(std::move(actions))
{
    setObjectName(u"sidebar"_s);
    setAccessibleName(qtTrId("mainWindow.sidebar"));
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Clips dragged out of the list land on collection rows; nothing else is dropped here.
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    connect(&m_apps, &AppLoader::appsChanged, this, &Sidebar::rebuild);
    connect(&m_folders, &FolderLoader::foldersChanged, this, &Sidebar::rebuild);
    // Only a move to a row with a category counts as a choice. clear() and setCurrentRow() also
    // fire this signal, and m_rebuilding keeps those moves from being reported as the user's.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_rebuilding || row < 0 || !categoryAt(row))
            return;
        // Stored before the signal goes out, so a slot that causes a rebuild gets the new choice
        // restored, not the previous one.
        m_current = categoryAt(row);
        emit categorySelected(m_current);
    });
    // The settings row has no category, so it is handled by click. A click also works a second
    // time in a row, when the current row would not change.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (row(item) == m_settingsRow)
            emit openSettingsRequested();
    });
    rebuild();
}

// Appends one list row and one entry of m_categories together. The two must stay the same length
// and order, since categoryAt() and rowOf() use a row number as the index into m_categories.
void Sidebar::addRow(const QString& text, const QIcon& icon, std::optional<Category> category)
{
    auto* item = new QListWidgetItem(icon, text, this);
    item->setData(Qt::AccessibleTextRole, text);
    // Without a category the row stays clickable but cannot be selected, so opening the settings
    // leaves no highlight on it.
    if (!category)
        item->setFlags(Qt::ItemIsEnabled);
    m_categories.push_back(std::move(category));
}

void Sidebar::addHeader(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::NoItemFlags);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setForeground(Toolcrate::Color::secondaryLabel(palette()));
    // The empty entry keeps later rows lined up with their categories, and tells categoryAt() that
    // nothing can be chosen here.
    m_categories.emplace_back();
}

// Throws away all rows and builds them again in a fixed order: all, trash, collections,
// applications, clip types, settings. The selection survives because m_current is kept apart from
// the rows. When its row is gone nothing is highlighted and no signal is sent, but m_current
// stays, so a later rebuild that has the row again highlights it.
void Sidebar::rebuild()
{
    m_rebuilding = true;
    clear();
    m_categories.clear();
    const qreal ratio = devicePixelRatioF();
    addRow(qtTrId("all"), Toolcrate::Symbol::icon(u"house.fill"), Category::all());
    addRow(qtTrId("trash"), Toolcrate::Symbol::icon(u"trash.fill"), Category::trash());
    if (!m_folders.folders().empty()) {
        addHeader(qtTrId("collection"));
        for (const Folder& folder : m_folders.folders()) {
            const QPixmap icon = FolderIconView::pixmap(Folder::symbol(folder.icon), drawnColor(folder), 16, ratio);
            addRow(folder.name, QIcon(icon), Category::folder(folder));
        }
    }
    const std::vector<ClipboardApp> apps = m_apps.apps();
    if (!apps.empty()) {
        addHeader(qtTrId("app"));
        for (const ClipboardApp& app : apps) {
            QIcon icon = m_actions.appIcon ? m_actions.appIcon(app) : QIcon();
            // Covers both a missing appIcon callback and one that finds no icon for the program.
            if (icon.isNull())
                icon = QIcon(appPlaceholder(app.name, ratio));
            addRow(app.name, icon, Category::app(app));
        }
    }
    addHeader(qtTrId("clipType"));
    for (ItemType type : allItemTypes) {
        // Each kind in its own colour, which reads on a light and a dark sidebar alike.
        const QPixmap icon = Toolcrate::Symbol::image(symbol(type), 16, tintColor(tint(type)), ratio);
        addRow(title(type), QIcon(icon), Category::itemType(type));
    }
    // The settings row's text ends in an ellipsis, as a command that opens a window does; its heading does not.
    QString heading = qtTrId("settings");
    // Handles the single ellipsis character and three dots, whichever the translation uses:
    // "Settings…" and "Settings..." both become "Settings". A text with neither is left as it is.
    for (const QString& ellipsis : {u"…"_s, u"..."_s}) {
        if (heading.endsWith(ellipsis))
            heading.chop(ellipsis.size());
    }
    addHeader(heading);
    // Taken before the row is added, when count() is the index the new row will get. With no
    // collections, no applications and n clip types, that is n + 4: two fixed rows, the types'
    // header, n types and the settings heading come first.
    m_settingsRow = count();
    addRow(qtTrId("settings"), Toolcrate::Symbol::icon(u"gear"), std::nullopt);
    // Must run while m_rebuilding is still set, or restoring the row would emit categorySelected.
    setCurrentCategory(m_current);
    m_rebuilding = false;
}

// Draws a rounded accent square with the name's first character. At a ratio of 2 the pixmap has 40
// by 40 device pixels, and setting the ratio before painting lets the coordinates below stay in
// the 20 by 20 logical space.
QPixmap Sidebar::appPlaceholder(const QString& name, qreal ratio)
{
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(1, 1, 18, 18);
    QPainterPath rounded;
    rounded.addRoundedRect(square, 4, 4);
    painter.fillPath(rounded, Toolcrate::Color::accent());
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The first character as the user sees it: a letter with its accents, or a whole emoji.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    // The boundary is an offset in UTF-16 units, so an "e" followed by a combining accent gives 2.
    // It can be -1 when there is no boundary, and left(-1) would return the whole name, hence the
    // clamp to 0. An empty name leaves the square blank.
    const qsizetype end = name.isEmpty() ? 0 : graphemes.toNextBoundary();
    painter.drawText(square, Qt::AlignCenter, name.left(std::max<qsizetype>(end, 0)));
    return pixmap;
}

// Moves the highlight from code without emitting categorySelected. A category that has no row, or
// none at all, clears the selection, yet is still remembered in m_current.
void Sidebar::setCurrentCategory(const std::optional<Category>& category)
{
    // The earlier value is put back at the end, not false, because rebuild() calls this while its
    // own guard must stay up.
    const bool was = m_rebuilding;
    m_rebuilding = true;
    m_current = category;
    const int found = category ? rowOf(*category) : -1;
    if (found >= 0)
        setCurrentRow(found);
    else
        clearSelection();
    m_rebuilding = was;
}

// Gives nothing for a header, for the settings row and for a row out of range, such as the -1 that
// indexAt() yields over empty space. Callers therefore need just one check.
std::optional<Category> Sidebar::categoryAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_categories.size()))
        return std::nullopt;
    return m_categories[static_cast<size_t>(row)];
}

int Sidebar::rowOf(const Category& category) const
{
    for (size_t row = 0; row < m_categories.size(); ++row) {
        if (m_categories[row] && sameRow(*m_categories[row], category))
            return static_cast<int>(row);
    }
    return -1;
}

QStringList Sidebar::texts() const
{
    QStringList result;
    for (int row = 0; row < count(); ++row)
        result << item(row)->text();
    return result;
}

bool Sidebar::confirm(const QString& message)
{
    // Cancel is the default button, so Return does not delete, and as the only button with the
    // reject role it also answers Escape. Everything but a click on the clear button returns
    // false.
    QMessageBox box(QMessageBox::Warning, u"Clipnest"_s, message, QMessageBox::NoButton, this);
    QPushButton* clear = box.addButton(qtTrId("clear"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(qtTrId("cancel"), QMessageBox::RejectRole));
    box.exec();
    return box.clickedButton() == clear;
}

void Sidebar::emptyTrash()
{
    m_database.emptyTrash();
}

// Leaves the list's rows alone; they change when the loader's foldersChanged signal runs
// rebuild().
void Sidebar::deleteFolder(const Folder& folder)
{
    if (confirm(qtTrId("alert.deleteCollectionAndClips.message")))
        m_database.deleteFolder(folder);
}

void Sidebar::deleteApp(const ClipboardApp& app)
{
    // The user's locked clips are kept, as everywhere else a delete runs.
    if (confirm(qtTrId("alert.removeApp.message")))
        m_database.deleteAppSparingLocked(app);
}

// Colours are fixed into the items and placeholder pixmaps when rows are made, so a new palette
// needs new rows. The guard keeps a palette event during a rebuild from starting another inside
// it.
void Sidebar::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    // The headers' secondary colour follows a switch between light and dark.
    if (event->type() == QEvent::PaletteChange && !m_rebuilding)
        rebuild();
}

std::optional<Folder> Sidebar::folderAt(const QPoint& pos) const
{
    const std::optional<Category> category = categoryAt(indexAt(pos).row());
    if (!category || category->kind() != Category::Kind::folder)
        return std::nullopt;
    return *category->folderValue();
}

// Judges the data alone, not the position: Qt sends no move events to a widget that refuses the
// enter, so a drag entering over a header could then never reach a collection.
void Sidebar::dragEnterEvent(QDragEnterEvent* event)
{
    if ((event->mimeData() && FolderDrop::accepts(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Sidebar::dragMoveEvent(QDragMoveEvent* event)
{
    // Only a collection's row takes a clip, and there is no highlight while one hovers.
    if ((event->mimeData() && FolderDrop::accepts(*event->mimeData())) && folderAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Does not call the base class, which would try to insert the data as list items. The drop is
// accepted only when the callback exists and reports success.
void Sidebar::dropEvent(QDropEvent* event)
{
    const std::optional<Folder> folder = folderAt(event->position().toPoint());
    if (folder && m_actions.dropOnFolder && m_actions.dropOnFolder(event->mimeData(), *folder))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Sidebar::contextMenuEvent(QContextMenuEvent* event)
{
    // A copy, not a reference into m_categories: the menu and the confirmation box run their own
    // event loops, in which a rebuild may empty that vector.
    const std::optional<Category> category = categoryAt(indexAt(event->pos()).row());
    if (!category || category->kind() == Category::Kind::all || category->kind() == Category::Kind::itemType)
        return;
    QMenu menu(this);
    QAction* remove = menu.addAction(Toolcrate::Symbol::icon(u"trash"), qtTrId("removeAll"));
    // exec() returns null when the menu is dismissed, which also differs from `remove` and ends
    // here.
    if (menu.exec(event->globalPos()) != remove)
        return;
    switch (category->kind()) {
    case Category::Kind::trash:
        emptyTrash();
        break;
    case Category::Kind::folder:
        deleteFolder(*category->folderValue());
        break;
    case Category::Kind::app:
        deleteApp(*category->appValue());
        break;
    default:
        break;
    }
}

} // namespace Clipnest

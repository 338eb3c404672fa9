// SPDX-License-Identifier: GPL-3.0-or-later
#include "FoldersSettingsView.h"

#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/windows/EditFolderView.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Shows the collections as rows and turns clicks and moves into calls on the loader, the store or
// the editor. Rows are never patched in place: when the loader reports a change, the list is
// cleared and built again from it. A row therefore keeps only a collection's id, and its menu
// looks the collection up again when used. The property names here link a row to its id and to the
// menu button that the event filter shows and hides.
constexpr int iconSize = 20;
const char* const folderIdProperty = "folderId";
const char* const menuProperty = "rowMenu";

} // namespace

// An empty `confirm` falls back to the dialog, so m_confirm can be called without a check.
FoldersSettingsView::FoldersSettingsView(FolderLoader& folders, Database& database, Confirm confirm, QWidget* parent)
    : QWidget(parent), m_folders(folders), m_database(database),
      m_confirm(confirm ? std::move(confirm) : Confirm(&FoldersSettingsView::confirmDelete))
{
    setObjectName(u"settingsFolders"_s);
    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addStretch();
    m_add = new QToolButton(this);
    m_add->setObjectName(u"add"_s);
    m_add->setAutoRaise(true);
    m_add->setIcon(Toolcrate::Symbol::icon(u"plus"));
    m_add->setToolTip(qtTrId("add"));
    m_add->setAccessibleName(m_add->toolTip());
    header->addWidget(m_add);
    root->addLayout(header);

    m_list = new QListWidget(this);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setFrameShape(QFrame::StyledPanel);
    root->addWidget(m_list, 1);

    connect(m_add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    // Only the first moved row and the destination are passed on. The model gives the destination
    // in the numbering before the move: row 0 dropped below row 2 arrives as 0 and 3.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) { rowsMoved(start, row); });
    connect(&m_folders, &FolderLoader::foldersChanged, this, &FoldersSettingsView::rebuild);
    rebuild();
}

// Goes by the id stored in the row, so the caller gets the loader's present version of the
// collection. None is also the answer when the loader no longer holds that id.
std::optional<Folder> FoldersSettingsView::folderAt(int row) const
{
    const QListWidgetItem* item = m_list->item(row);
    if (!item)
        return std::nullopt;
    const QUuid id = item->data(Qt::UserRole).toUuid();
    for (const Folder& folder : m_folders.folders())
        if (folder.id == id)
            return folder;
    return std::nullopt;
}

void FoldersSettingsView::rebuild()
{
    // Deletes the items together with their row widgets, so no pointer to a row or its menu button
    // may be kept across a rebuild.
    m_list->clear();
    for (const Folder& folder : m_folders.folders()) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, folder.id);
        // The name also as the item's own text, for screen readers; the row widget draws it.
        item->setData(Qt::AccessibleTextRole, folder.name);
        QWidget* row = makeRow(folder);
        // The item cannot measure the widget laid over it; without this hint the row would not get
        // the height the widget needs.
        item->setSizeHint(row->sizeHint());
        // The item must already be in the list, which its constructor saw to; the list then owns
        // the row widget.
        m_list->setItemWidget(item, row);
    }
}

// The row is made without a parent and belongs to the list once rebuild installs it. Its margins
// are part of the size hint that rebuild reads.
QWidget* FoldersSettingsView::makeRow(const Folder& folder)
{
    auto* row = new QWidget;
    row->setProperty(folderIdProperty, folder.id);
    row->setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(FolderIconView::of(folder, iconSize, row));
    auto* name = new QLabel(folder.name, row);
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name, 1);

    auto* menuButton = new QToolButton(row);
    menuButton->setObjectName(u"rowMenu"_s);
    menuButton->setAutoRaise(true);
    menuButton->setIcon(Toolcrate::Symbol::icon(u"ellipsis"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // The button shows only an icon, so it takes the collection's name to tell a screen reader
    // which row it belongs to.
    menuButton->setAccessibleName(folder.name);
    auto* menu = new QMenu(menuButton);
    QAction* edit = menu->addAction(Toolcrate::Symbol::icon(u"pencil"), qtTrId("edit"));
    edit->setObjectName(u"edit"_s);
    menu->addSeparator();
    QAction* remove = menu->addAction(Toolcrate::Symbol::icon(u"trash"), qtTrId("delete"));
    remove->setObjectName(u"delete"_s);
    const QUuid id = folder.id;
    // Captures the id and not the folder, so a collection renamed since the row was built is
    // edited under its present name, and one that has vanished is left alone.
    const auto run = [this, id](Action action) {
        for (const Folder& each : m_folders.folders())
            if (each.id == id) {
                perform(action, each);
                return;
            }
    };
    connect(edit, &QAction::triggered, this, [run] { run(Action::edit); });
    connect(remove, &QAction::triggered, this, [run] { run(Action::remove); });
    menuButton->setMenu(menu);
    // Shown only under the pointer, so the list reads calmly.
    menuButton->setVisible(false);
    // Stored as a plain object pointer because eventFilter reads that very type back before
    // casting it to a button.
    row->setProperty(menuProperty, QVariant::fromValue(static_cast<QObject*>(menuButton)));
    layout->addWidget(menuButton);
    row->installEventFilter(this);
    return row;
}

// Only looks on: the event goes on to the base class, so the row still handles it. A watched
// object without the menu property is passed over, as the cast then gives null.
bool FoldersSettingsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        if (auto* button = qobject_cast<QToolButton*>(watched->property(menuProperty).value<QObject*>()))
            button->setVisible(event->type() == QEvent::Enter);
    }
    return QWidget::eventFilter(watched, event);
}

void FoldersSettingsView::rowsMoved(int from, int to)
{
    // The loader stores the order as creation dates; the list follows once the store reports them.
    m_folders.move({from}, to);
}

void FoldersSettingsView::perform(Action action, const Folder& folder)
{
    switch (action) {
    case Action::edit:
        openEditor(folder);
        break;
    case Action::remove:
        // Its clips stay, in no collection, so a collection that is gone is never still named by a clip.
        if (m_confirm(this, folder))
            m_database.deleteFolderKeepingClips(folder);
        break;
    }
}

void FoldersSettingsView::openEditor(const std::optional<Folder>& folder)
{
    // One editor at a time: a second request is ignored while one is open. The guarded pointer
    // turns null when the editor deletes itself on closing, which lets the next request through.
    if (m_editor)
        return;
    m_editor = new EditFolderView(folder, m_folders, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->setWindowModality(Qt::WindowModal);
    m_editor->open();
}

// Waits for the answer in exec, so the box can live on the stack. Cancel is the default button, so
// pressing Enter at once does not delete.
bool FoldersSettingsView::confirmDelete(QWidget* parent, const Folder& folder)
{
    QMessageBox box(QMessageBox::Warning, u"Clipnest"_s, qtTrId("alert.deleteCollection.message").arg(folder.name),
                    QMessageBox::NoButton, parent);
    QPushButton* remove = box.addButton(qtTrId("delete"), QMessageBox::DestructiveRole);
    box.setDefaultButton(box.addButton(qtTrId("cancel"), QMessageBox::RejectRole));
    box.exec();
    // Anything but the delete button, Escape included, counts as no.
    return box.clickedButton() == remove;
}

} // namespace Clipnest

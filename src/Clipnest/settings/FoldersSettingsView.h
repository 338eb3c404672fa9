// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"
#include "Clipnest/windows/EditFolderView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;
class QToolButton;

namespace Clipnest
{

class Database;
class FolderLoader;

/// The settings pane of the collections: every collection with its icon and name, in the loader's order,
/// which the user changes by dragging rows; the plus button and a row's menu open the collection editor, and a
/// row's menu deletes a collection after asking. The pane keeps nothing of its own: the list comes from the
/// loader and every write runs on the store's background context. Main thread; borrows the loader and store.
class FoldersSettingsView : public QWidget
{
    Q_OBJECT

public:
    enum class Action
    {
        edit,
        remove,
    };

    /// Asks whether to delete the collection; the program asks with a dialog, tests answer themselves.
    using Confirm = std::function<bool(QWidget* parent, const Folder& folder)>;

    FoldersSettingsView(FolderLoader& folders, Database& database, Confirm confirm = {}, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QToolButton* addButton() const { return m_add; }
    /// The collection of a row; none outside the list.
    std::optional<Folder> folderAt(int row) const;
    /// The editor open now, if any.
    EditFolderView* editor() const { return m_editor; }

    /// What a row's menu runs.
    void perform(Action action, const Folder& folder);
    /// Opens the editor on `folder`, or on a new collection.
    void openEditor(const std::optional<Folder>& folder);

    static bool confirmDelete(QWidget* parent, const Folder& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rowsMoved(int from, int to);
    QWidget* makeRow(const Folder& folder);

    FolderLoader& m_folders;
    Database& m_database;
    Confirm m_confirm;
    QListWidget* m_list = nullptr;
    QToolButton* m_add = nullptr;
    QPointer<EditFolderView> m_editor;
};

} // namespace Clipnest

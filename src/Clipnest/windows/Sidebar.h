// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Category.h"

#include <QIcon>
#include <QListWidget>

#include <functional>
#include <optional>
#include <vector>

namespace Clipnest
{

class AppLoader;
class Database;
class FolderLoader;

/// The main window's left column: all clips, the trash, each collection, each source application and each
/// kind, then the settings row. Choosing a row hands its category to `onSelect`; the context menus empty the
/// trash, delete a collection or an application after asking. Redrawn when the loaders publish. Main thread.
class Sidebar : public QListWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        /// A clip dropped on a collection's row; false refuses the drop.
        std::function<bool(const QMimeData*, const Folder&)> dropOnFolder = {};
        /// An application's icon; a null icon, or none, shows the placeholder.
        std::function<QIcon(const ClipboardApp&)> appIcon = {};
    };

    Sidebar(AppLoader& apps, FolderLoader& folders, Database& database, Actions actions, QWidget* parent = nullptr);

    /// Highlights the row of `category`, or none when no row shows it any more.
    void setCurrentCategory(const std::optional<Category>& category);
    /// The category of a row; none for headers and the settings row.
    std::optional<Category> categoryAt(int row) const;
    /// The row showing `category`, or -1.
    int rowOf(const Category& category) const;
    /// The rows' texts as shown, headers included, for tests and screen readers.
    QStringList texts() const;

    /// What an application's row shows until its icon is there: the first letter of its name in white on the
    /// accent colour.
    static QPixmap appPlaceholder(const QString& name, qreal ratio);

    /// The context-menu commands, which ask first where the user could lose clips.
    void emptyTrash();
    void deleteFolder(const Folder& folder);
    void deleteApp(const ClipboardApp& app);

signals:
    /// The user chose a category's row.
    void categorySelected(const std::optional<Clipnest::Category>& category);
    /// The settings row was clicked.
    void openSettingsRequested();

protected:
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void addRow(const QString& text, const QIcon& icon, std::optional<Category> category);
    void addHeader(const QString& text);
    bool confirm(const QString& message);
    /// The collection of the row under `pos`, for drops.
    std::optional<Folder> folderAt(const QPoint& pos) const;

    AppLoader& m_apps;
    FolderLoader& m_folders;
    Database& m_database;
    Actions m_actions;
    std::vector<std::optional<Category>> m_categories;
    std::optional<Category> m_current;
    int m_settingsRow = -1;
    bool m_rebuilding = false;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QProgressBar;
class QPushButton;

namespace Clipnest
{

class FileChooser;

class Database;
class ExportViewModel;
class FolderLoader;
struct Folder;

/// The export pane: a picker of the kinds and one of the collections to export, and the export button, which
/// asks for a file and writes it. Starts with text, rich text and links in every collection the loader holds,
/// and starts again each time the pane is shown. Main thread; owns its model.
class ExportView : public QWidget
{
    Q_OBJECT

public:
    /// Borrows both; without a loader there are no collections to pick.
    ExportView(FolderLoader* folders, Database* database, FileChooser* chooser, QWidget* parent = nullptr);

    ExportViewModel& model() const { return *m_model; }
    QPushButton* kindsButton() const { return m_kinds; }
    QPushButton* foldersButton() const { return m_folders; }
    QPushButton* exportButton() const { return m_export; }

    /// The popover of the kinds, one switch each; opened by the kinds button.
    QWidget* showSelectItemTypes();
    /// The popover of the collections, one switch each; opened by the collections button.
    QWidget* showSelectFolders();

private:
    void refresh();
    void showResult(const std::optional<ExchangeError>& error);

    FolderLoader* m_folderLoader;
    ExportViewModel* m_model;
    QPushButton* m_kinds;
    QPushButton* m_folders;
    QPushButton* m_export;
    QProgressBar* m_progress;
};

/// The row label of a collection: its icon in its colour at 16 px, then its name as typed.
QWidget* folderLabel(const Folder& folder, QWidget* parent = nullptr);
/// The look of the panes' picker buttons: the label with a chevron, on a rounded separator-coloured background.
void applyPickerStyle(QPushButton* button);
/// A popover under `anchor` holding a form of switches, `size` large; deleted when closed.
QWidget* switchPopover(QWidget* anchor, QSize size, const QString& name);
/// Shows or hides `widget`; a control hidden while it had the focus (a button giving way to a progress bar)
/// takes it back when it shows again, so a keyboard user keeps their place.
void setShownKeepingFocus(QWidget* widget, bool isShown);
/// An alert over `parent`'s window that only closes; non-blocking, deleted when closed.
void showAlert(QWidget* parent, const QString& title, const QString& message = {}, bool isWarning = false);

} // namespace Clipnest

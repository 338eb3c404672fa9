// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"

#include <QDialog>
#include <QList>

#include <optional>

class QAbstractButton;
class QPlainTextEdit;
class QToolButton;

namespace Clipnest
{

class FolderIconView;
class FolderLoader;

/// The sheet that makes a new collection or changes one: its name, one of the ten colours and an icon from the
/// offered symbols, with a large preview of icon and colour. Saving hands the change to the collection loader,
/// which writes it on the store's background context, and closes at once; cancelling writes nothing. Save is
/// unreachable while the name is blank. Main thread; borrows the loader.
class EditFolderView : public QDialog
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{400, 500};
    static constexpr int columns = 7;

    /// Edits `folder`, or makes a new collection when there is none.
    EditFolderView(std::optional<Folder> folder, FolderLoader& folderLoader, QWidget* parent = nullptr);

    /// Not blank once spaces and line breaks at both ends are left out; the name is kept as typed.
    static bool isValidName(const QString& name);

    const std::optional<Folder>& folder() const { return m_folder; }
    QString name() const;
    const QString& icon() const { return m_icon; }
    const QString& color() const { return m_color; }
    void setIcon(const QString& icon);
    void setColor(const QString& color);

    QPlainTextEdit* nameField() const { return m_nameField; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* cancelButton() const { return m_cancel; }
    FolderIconView* preview() const { return m_preview; }
    /// One swatch per colour, in the order of their names; one cell per offered symbol, in the offered order.
    const QList<QAbstractButton*>& colorCells() const { return m_colorCells; }
    const QList<QAbstractButton*>& iconCells() const { return m_iconCells; }

    /// Writes and closes; nothing while the name is blank.
    void save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void refresh();
    QColor chosenColor() const;

    std::optional<Folder> m_folder;
    FolderLoader& m_folderLoader;
    QString m_icon;
    QString m_color;
    QPlainTextEdit* m_nameField = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_cancel = nullptr;
    FolderIconView* m_preview = nullptr;
    QWidget* m_previewDisc = nullptr;
    QList<QAbstractButton*> m_colorCells;
    QList<QAbstractButton*> m_iconCells;
};

} // namespace Clipnest

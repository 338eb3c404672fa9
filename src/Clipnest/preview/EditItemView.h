// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/preview/EditItemViewModel.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QSize>
#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace Clipnest
{

class TransformManager;

/// The clip editor: the clip's text to change, a picker of the activated transforms that rewrites it a tenth
/// of a second after each choice, and "Save", enabled while the text differs from the loaded one, which
/// writes it and asks for the editor to close. Closing otherwise writes nothing. While the text is
/// changed its window is marked modified. Main thread only; borrows the transform list.
class EditItemView : public QWidget
{
    Q_OBJECT

public:
    using Services = EditItemViewModel::Services;

    static constexpr QSize contentSize{480, 600};
    static constexpr std::chrono::milliseconds transformDelay{100};

    EditItemView(ClipboardItem item, TransformManager& transforms, Services services, QWidget* parent = nullptr);
    ~EditItemView() override;

    /// The window title the editor is presented under; it marks unsaved changes.
    static QString title();

    EditItemViewModel& viewModel() const { return *m_vm; }
    QPlainTextEdit* textEditor() const { return m_editor; }
    QComboBox* transformPicker() const { return m_picker; }
    QPushButton* saveButton() const { return m_save; }

signals:
    /// The edit is saved; the window showing the editor is to close.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillPicker();
    void showModified();
    void save();

    ClipboardItem m_item;
    TransformManager& m_transforms;
    EditItemViewModel* m_vm;
    QPlainTextEdit* m_editor;
    QComboBox* m_picker;
    QPushButton* m_save;
    /// The picker's transforms after its "none" row, in row order.
    std::vector<Transform> m_choices;
    Toolcrate::Debouncer m_transformDebouncer;
    bool m_loaded = false;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Transform.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace Clipnest
{

class TransformService;

/// The sheet that edits one transform: its name, its three switches and, for a script, the script. Saving
/// needs a name and a change; a script is first run once within its time limit, and one that fails is shown as
/// failing and not saved. The editor never touches the list: `onSave` decides what saving does. Main thread.
class EditTransformView : public QDialog
{
    Q_OBJECT

public:
    EditTransformView(Transform transform, std::function<void(Transform)> onSave, const TransformService* service,
                      QWidget* parent = nullptr);

    const Transform& edited() const { return m_edit; }
    /// A name, and a field that differs from the transform handed in.
    bool canSave() const;
    /// Why the last checked script failed; empty when none did.
    QString failure() const;

    static constexpr QSize size{500, 600};

private:
    void save();
    void updateSaveButton();

    const Transform m_transform;
    Transform m_edit;
    std::function<void(Transform)> m_onSave;
    const TransformService* m_service;
    bool m_checking = false;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_script = nullptr;
    QToolButton* m_save = nullptr;
    QLabel* m_failure = nullptr;
};

} // namespace Clipnest

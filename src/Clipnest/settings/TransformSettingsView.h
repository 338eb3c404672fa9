// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Transform.h"
#include "Clipnest/settings/EditTransformView.h"

#include <QPointer>
#include <QWidget>

class QListWidget;

namespace Clipnest
{

class TransformManager;
class TransformService;

/// The transforms pane: the user's transforms in the order the chains run them, each with a menu to edit or
/// delete it and a green dot while it is on; "+" adds one from the template script, and dragging a row (or
/// Alt+Up and Alt+Down) reorders them. Every change goes straight into the list, which is saved with the
/// settings. Main thread.
class TransformSettingsView : public QWidget
{
    Q_OBJECT

public:
    /// `service` runs the editor's preview of a script; none where scripts cannot run.
    TransformSettingsView(TransformManager& manager, const TransformService* service, QWidget* parent = nullptr);

    /// The script a new transform starts with.
    static QString templateScript();

    enum class Action
    {
        edit,
        remove,
    };
    void act(const QUuid& id, Action action);
    /// Opens the editor on a new transform; the sheet shown, or the one already open.
    EditTransformView* add();
    EditTransformView* sheet() const { return m_sheet; }
    /// The standard move of the rows at `rows` to before the row `destination`.
    void move(QList<int> rows, int destination);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    void present(Transform transform, std::function<void(Transform)> onSave);

    TransformManager& m_manager;
    const TransformService* m_service;
    QListWidget* m_list = nullptr;
    QPointer<EditTransformView> m_sheet;
    bool m_moving = false;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

/// The paste-stack pane: its shortcut, how a paste takes the stack and where a new clip goes.
class QueueSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit QueueSettingsView(QWidget* parent = nullptr);
};

} // namespace Clipnest

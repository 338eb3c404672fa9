// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Platform
{
class GlobalShortcutService;
}

namespace Clipnest
{

class Store;

/// The paste-stack pane: its shortcut, how a paste takes the stack and where a new clip goes.
class QueueSettingsView : public QWidget
{
    Q_OBJECT

public:
    QueueSettingsView(Store& store, Platform::GlobalShortcutService& shortcuts, QWidget* parent = nullptr);
};

} // namespace Clipnest

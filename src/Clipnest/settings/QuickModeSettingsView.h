// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

/// The Quick Mode pane: the switch, and what releasing the keys does, greyed while Quick Mode is off.
class QuickModeSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit QuickModeSettingsView(QWidget* parent = nullptr);
};

} // namespace Clipnest

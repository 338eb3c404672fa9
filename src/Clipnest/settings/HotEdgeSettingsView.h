// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

/// The hot-edge pane: the switch, and the delay before the side window opens, greyed while the switch is off.
class HotEdgeSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit HotEdgeSettingsView(QWidget* parent = nullptr);
};

} // namespace Clipnest

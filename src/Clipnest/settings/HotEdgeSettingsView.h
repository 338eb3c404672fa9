// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

class HotEdgeSettings;
class Store;

/// The hot-edge pane: the switch, and the delay before the side window opens, greyed while the switch is off.
class HotEdgeSettingsView : public QWidget
{
    Q_OBJECT

public:
    HotEdgeSettingsView(Store& store, HotEdgeSettings& hotEdge, QWidget* parent = nullptr);
};

} // namespace Clipnest

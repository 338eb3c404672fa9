// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

class Store;

/// The Quick Mode pane: the switch, and what releasing the keys does, greyed while Quick Mode is off.
class QuickModeSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit QuickModeSettingsView(Store& store, QWidget* parent = nullptr);
};

} // namespace Clipnest

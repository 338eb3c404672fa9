// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Clipnest
{

class IconService;
class IgnoreSettings;
class Store;

/// The allow pane: the applications whose copies alone are captured, and a switch per kind of clip kept.
class AllowSettingsView : public QWidget
{
    Q_OBJECT

public:
    AllowSettingsView(Store& store, IgnoreSettings& settings, IconService* icons, QWidget* parent = nullptr);
};

} // namespace Clipnest

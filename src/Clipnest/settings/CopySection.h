// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/SettingsForm.h"

namespace Clipnest
{

class Store;

/// The "settings.copyAndPaste" section: what happens around a copy (the sound, the tray icon's shake, hiding
/// the side window) and what a double click and Ctrl+number do. Main thread.
class CopySection : public SettingsForm::Section
{
    Q_OBJECT

public:
    explicit CopySection(Store& store, QWidget* parent = nullptr);
};

} // namespace Clipnest

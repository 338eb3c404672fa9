// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Platform
{
class GlobalShortcutService;
}

namespace Clipnest
{

class PlainTextSettings;
class Store;

/// The plain-text pane: the shortcut and switch of pasting plain text, and, while it is on, stripping the clipboard's
/// own formatting.
class PlainTextSettingsView : public QWidget
{
    Q_OBJECT

public:
    PlainTextSettingsView(Store& store, PlainTextSettings& plainText, Platform::GlobalShortcutService& shortcuts,
                          QWidget* parent = nullptr);
};

} // namespace Clipnest

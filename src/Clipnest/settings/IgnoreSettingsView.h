// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QFileDialog;

namespace Clipnest
{

class IconService;
class IgnoreSettings;
class Store;

/// The ignore pane: the marker-type switches, the ignored applications and folders, the words whose copies
/// are dropped and the clipboard types that drop a copy. Each editor keeps its text as typed.
class IgnoreSettingsView : public QWidget
{
    Q_OBJECT

public:
    IgnoreSettingsView(Store& store, IgnoreSettings& settings, IconService* icons, QWidget* parent = nullptr);

    /// Folders only, several at once.
    static void configureFolderPanel(QFileDialog& panel);
};

} // namespace Clipnest

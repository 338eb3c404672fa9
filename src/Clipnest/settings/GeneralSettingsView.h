// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Toolcrate
{
class Bundle;
}

namespace Clipnest
{

struct PaneServices;

/// The first settings pane: the tracking switch, the "general" section, the copy, display, data, link, search
/// and history sections, and the version line. Every control edits the store's settings record at once; the pane
/// saves nothing. While it is shown, a new side-window edge hides the side window. Main thread.
class GeneralSettingsView : public QWidget
{
    Q_OBJECT

public:
    /// Needs the services' store and app group store; the database, login item, update check and side window
    /// may be absent.
    explicit GeneralSettingsView(const PaneServices& services, QWidget* parent = nullptr);

    /// "Version 1.2.0 (42)"; a missing part leaves its place empty.
    static QString versionLine(const Toolcrate::Bundle& bundle);
};

} // namespace Clipnest

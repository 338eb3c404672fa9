// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

/// Actions on the application's active window, and the plain alert. Main thread.
namespace Toolcrate::Application
{

/// The object name of the action `toggleSidebar` triggers in the active window.
inline constexpr const char* toggleSidebarAction = "toggleSidebar";

/// Triggers the active window's action named "toggleSidebar"; nothing without one.
void toggleSidebar();
/// Leaves nothing of the active window with the keyboard focus, which ends any editing in it.
void resignKeyWindowFocus();
/// The same, on a later turn of the main queue.
void resignKeyWindowFocusAsync();
/// A modal alert with the message and one "OK" button; returns when it is closed.
void showAlert(const QString& message, QMessageBox::Icon style);

} // namespace Toolcrate::Application

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "Platform/base/DispatchQueue.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QWidget>

namespace Toolcrate::Application
{

// Acts on whichever window is active at the moment of the call and does nothing without one,
// except that the alert then opens without a parent. The sidebar action is searched by object name
// among all descendants of the window.
void toggleSidebar()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        return;
    if (auto* action = window->findChild<QAction*>(QString::fromLatin1(toggleSidebarAction)))
        action->trigger();
}

void resignKeyWindowFocus()
{
    if (QWidget* window = QApplication::activeWindow()) {
        if (QWidget* focused = window->focusWidget())
            focused->clearFocus();
    }
}

void resignKeyWindowFocusAsync()
{
    // The active window is looked up when the queued block runs, not when it is queued.
    Platform::DispatchQueue::main().async([] { resignKeyWindowFocus(); });
}

void showAlert(const QString& message, QMessageBox::Icon style)
{
    QMessageBox alert(style, QString(), message, QMessageBox::NoButton, QApplication::activeWindow());
    alert.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    alert.exec();
}

} // namespace Toolcrate::Application

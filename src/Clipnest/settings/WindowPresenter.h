// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace Clipnest
{

/// Shows the program's one-off windows, one at a time: showing one closes the one shown before. Escape closes
/// one, and when one goes the window the user came from gets the keyboard back. Main thread.
class WindowPresenter : public QObject, public Platform::ServiceSlot<WindowPresenter>
{
    Q_OBJECT

public:
    explicit WindowPresenter(QObject* parent = nullptr);
    ~WindowPresenter() override;

    /// Shows `view` in a new window with `title` and a content size of `size`, on top of other windows and
    /// centred, and closes the one shown before. Takes `view`. A window shown before that is marked modified
    /// (`QWidget::setWindowModified`) is closed only when the user agrees to lose its changes; otherwise it
    /// stays, `view` is dropped, and the answer is false.
    bool present(const QString& title, QWidget* view, QSize size);
    /// The window shown last, closed or not, until the next present().
    QWidget* window() const { return m_window.get(); }
    /// Closes the window shown last, if there is one, and forgets it.
    void dismiss();

    /// Opens the window that explains how to let the program type into other applications.
    void requestAccessibility();
    /// Opens the window that explains how to let the program read the screen.
    void requestScreenCapture();
    /// Opens the window that explains how to let the program read the clipboard of other programs.
    void requestPasteFromOtherApps();

signals:
    /// After the accessibility how-to window was opened.
    void accessibilityRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<QWidget> m_window;
    /// Where the keys go back to when the window shown last goes.
    QPointer<QWidget> m_returnTo;
    QPointer<QWidget> m_returnFocus;
    bool m_asking = false;
};

} // namespace Clipnest

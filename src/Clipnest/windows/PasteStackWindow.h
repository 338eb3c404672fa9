// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/PasteStackManager.h"

#include <QPointer>
#include <QWidget>

namespace Clipnest
{

class PasteStacksView;

/// The floating paste-stack window: a tool window that stays above the others and takes the keyboard focus only
/// when the user clicks it or opens it from a menu, so the application being pasted into keeps it otherwise; a
/// paste, and Escape, give the focus back to that application first. It hosts the stacks' content, removes the selected
/// entries on Delete, and deletes itself once closed, telling its manager first. Main thread only.
class PasteStackWindow : public QWidget, public PasteStackWindowHandle
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{350, 500};

    explicit PasteStackWindow(PasteStackManager& manager);
    ~PasteStackWindow() override;

    /// The factory the manager builds its window with.
    static PasteStackManager::WindowFactory factory();

    PasteStacksView* content() const { return m_content; }

    void present() override;
    bool isVisible() const override { return QWidget::isVisible(); }
    void close() override { QWidget::close(); }
    void takeKeyboard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void detach();

    QPointer<PasteStackManager> m_manager;
    PasteStacksView* m_content;
    /// Presses on the window since it last lost the keyboard.
    int m_pressesSinceFocusLeft = 0;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStackWindow.h"

#include "Clipnest/paste/PasteStack.h"
#include "Clipnest/windows/PasteStacksView.h"
#include "Platform/workspace/WorkArea.h"
#include "Toolcrate/interface/RoundedBackground.h"
#include "Toolcrate/interface/Screens.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace Clipnest
{

namespace
{

constexpr int backgroundCornerRadius = 4;

} // namespace

PasteStackWindow::PasteStackWindow(PasteStackManager& manager)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      m_manager(&manager), m_content(new PasteStacksView(manager, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the window must not move the focus away from the application being pasted into.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(qtTrId("queue"));
    setMinimumSize(defaultSize);
    resize(defaultSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Toolcrate::RoundedBackground(m_content, Toolcrate::RoundedBackground::Material::sidebar,
                                                       backgroundCornerRadius));
    // Clicks land on the children; the window hears of them here.
    QCoreApplication::instance()->installEventFilter(this);
}

PasteStackWindow::~PasteStackWindow()
{
    detach();
}

PasteStackManager::WindowFactory PasteStackWindow::factory()
{
    return [](PasteStackManager& manager) -> PasteStackWindowHandle* { return new PasteStackWindow(manager); };
}

void PasteStackWindow::present()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        Toolcrate::Screens::fitIntoArea(*this, Platform::WorkArea::of(*screen), true);
    show();
    raise();
}

bool PasteStackWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A press soon after the one before arrives as a double click.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            return QWidget::eventFilter(watched, event);
        // Qt pairs a press with the one before even when a paste gave the keyboard away in between, and a double
        // click on an entry pastes it: the first press after a paste is a single one.
        if (event->type() == QEvent::MouseButtonDblClick && m_pressesSinceFocusLeft == 0) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                              mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                              mouse->pointingDevice());
            QCoreApplication::sendEvent(watched, &press);
            return true;
        }
        ++m_pressesSinceFocusLeft;
        // The Paste button sends the keys to the user's application at once: taking the keyboard for it would
        // race that paste, whose window check may still see the user's window while the activation is on its way.
        if (widget != m_content->pasteButton())
            takeKeyboard();
    }
    return QWidget::eventFilter(watched, event);
}

void PasteStackWindow::takeKeyboard()
{
    // A click is the user turning to the window: Delete and Return must reach it, not the program behind it
    // (in a terminal, Return would run the line). Until then it leaves the focus where it is.
    QWindow* handle = windowHandle();
    if (!handle || isActiveWindow())
        return;
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    activateWindow();
}

void PasteStackWindow::changeEvent(QEvent* event)
{
    // Once the focus has gone back (a paste gives it to the user's window first), showing and updating the
    // window leave it where it is again.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        m_pressesSinceFocusLeft = 0;
        if (QWindow* handle = windowHandle())
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    QWidget::changeEvent(event);
}

void PasteStackWindow::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        if (m_manager && m_manager->selectedStack())
            m_manager->selectedStack()->removeSelected();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (m_manager)
            m_manager->pasteNext();
        return;
    }
    // The window stays open for the next copies; the keys go back where the user was typing.
    if (plain && event->key() == Qt::Key_Escape) {
        if (m_manager)
            m_manager->giveFocusBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PasteStackWindow::closeEvent(QCloseEvent* event)
{
    detach();
    QWidget::closeEvent(event);
}

void PasteStackWindow::detach()
{
    if (m_manager && m_manager->window() == this)
        m_manager->windowWillClose();
    m_manager = nullptr;
}

} // namespace Clipnest

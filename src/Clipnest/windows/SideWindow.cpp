// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindow.h"

#include "Clipnest/list/ListKeyFilter.h"
#include "Clipnest/windows/SideWindowPlacement.h"
#include "Platform/events/X11WindowHints.h"
#include "Platform/workspace/WorkArea.h"
#include "Toolcrate/interface/RoundedBackground.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace Clipnest
{

namespace
{

constexpr int backgroundCornerRadius = 4;

} // namespace

SideWindow::SideWindow(Settings settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_settings(std::move(settings)),
      m_slide(this, "geometry")
{
    setObjectName(QStringLiteral("sideWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setContentView(new QWidget);
    m_slide.setDuration(static_cast<int>(slideDuration.count()));
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QPropertyAnimation::finished, this, &SideWindow::finishSlide);
    m_workArea = new Platform::WorkArea(this);
    connect(m_workArea, &Platform::WorkArea::changed, this, &SideWindow::followWorkArea);
}

void SideWindow::setContentView(QWidget* content)
{
    delete m_plate;
    m_content = content;
    m_plate = new Toolcrate::RoundedBackground(content, Toolcrate::RoundedBackground::Material::sidebar,
                                               backgroundCornerRadius, this);
    layout()->addWidget(m_plate);
}

void SideWindow::placeSideWindow(bool show)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // A window going away leaves from the screen it is on.
    if (!show && isVisible()) {
        if (QScreen* own = QGuiApplication::screenAt(geometry().center()))
            screen = own;
    }
    if (!screen)
        return;
    // The stopped slide's end is never reached, so it cannot hide a window that is being shown again.
    m_slide.stop();
    const QRect workArea = Platform::WorkArea::of(*screen);
    if (m_settings.isMovable && m_settings.isMovable())
        placeNearMouse(show, workArea);
    else
        placeAtEdge(show, workArea, screen->geometry());
}

void SideWindow::followWorkArea()
{
    // A movable window stays where it was put; a running slide is left to end, and the next show reads again.
    if (!isVisible() || isSliding() || (m_settings.isMovable && m_settings.isMovable()))
        return;
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        return;
    const auto position = m_settings.position ? m_settings.position() : Preference::Position::right;
    setGeometry(SideWindowPlacement::edgeFrames(position, Platform::WorkArea::of(*screen)).on);
}

void SideWindow::placeAtEdge(bool show, const QRect& workArea, const QRect& screen)
{
    const auto position = m_settings.position ? m_settings.position() : Preference::Position::right;
    const SideWindowPlacement::EdgeFrames frames = SideWindowPlacement::edgeFrames(position, workArea);
    if (show ? isVisible() && geometry() == frames.on : !isVisible())
        return;
    const QRect start = show ? frames.off : geometry();
    const QRect end = show ? frames.on : frames.off;
    QList<QRect> screens;
    for (const QScreen* each : QGuiApplication::screens())
        screens.append(each->geometry());
    // A slide that crosses into a neighbouring display runs unseen rather than flash across it.
    const bool unseen = SideWindowPlacement::touchesOtherScreen(start, screens, screen) ||
                        SideWindowPlacement::touchesOtherScreen(end, screens, screen);
    setWindowOpacity(unseen ? 0.0 : 1.0);
    if (show && !isVisible())
        setGeometry(start);
    if (show)
        bringToFront();
    m_slideShows = show;
    m_slide.setStartValue(geometry());
    m_slide.setEndValue(end);
    m_slide.start();
}

void SideWindow::placeNearMouse(bool show, const QRect& workArea)
{
    if (!show) {
        hide();
        releaseNativeWindow();
        emit slideFinished(false);
        return;
    }
    const auto position = m_settings.position ? m_settings.position() : Preference::Position::right;
    setGeometry(SideWindowPlacement::movableFrame(position, QCursor::pos(), workArea));
    setWindowOpacity(1.0);
    bringToFront();
    emit slideFinished(true);
}

void SideWindow::bringToFront()
{
    if (!isVisible()) {
        winId();
        if (QWindow* window = windowHandle())
            Platform::X11WindowHints::showOnEveryDesktopOffTaskbar(*window);
    }
    show();
    raise();
    // X11 has no panel that takes keys without the focus: the window takes it, and the paste gives it back.
    activateWindow();
}

namespace
{

bool isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

constexpr Qt::KeyboardModifiers combinationModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

void SideWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_holdsKeyboard && m_quickModeShortcut) {
        if (const auto shortcut = m_quickModeShortcut();
            shortcut && event->key() == shortcut->key() &&
            (event->modifiers() & combinationModifiers) == shortcut->keyboardModifiers()) {
            if (!event->isAutoRepeat())
                emit quickModeShortcutPressed();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // What Escape does is the list's decision; the window neither closes nor beeps by itself.
        m_keyHandler.send(KeyEvent::of(KeyEvent::Kind::esc));
        return;
    }
    if (isModifierKey(event->key())) {
        if (!event->isAutoRepeat())
            m_keyHandler.sendFlagsChange(ListKeyFilter::modifiersAfter(*event));
        return;
    }
    // Typing while a bar button has the focus moves it to the list, which then takes the key.
    // While the window holds the keyboard every key comes here first.
    QWidget* list = m_listView ? m_listView() : nullptr;
    if (list && !m_forwarding && (!list->hasFocus() || QWidget::keyboardGrabber() == this)) {
        list->setFocus(Qt::OtherFocusReason);
        m_forwarding = true;
        QCoreApplication::sendEvent(list, event);
        m_forwarding = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

void SideWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (isModifierKey(event->key()) && !event->isAutoRepeat()) {
        m_keyHandler.sendFlagsChange(ListKeyFilter::modifiersAfter(*event));
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void SideWindow::holdKeyboard(bool holds)
{
    m_holdsKeyboard = holds;
    if (holds)
        grabIfHolding();
    else if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
}

void SideWindow::grabIfHolding()
{
    if (!m_holdsKeyboard || !isVisible())
        return;
    grabKeyboard();
    // The modifiers may have been let go before the window came up: that is the release.
    const auto shortcut = m_quickModeShortcut ? m_quickModeShortcut() : std::nullopt;
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (shortcut && (held & shortcut->keyboardModifiers()) != shortcut->keyboardModifiers())
        m_keyHandler.sendFlagsChange(held);
}

void SideWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    grabIfHolding();
}

void SideWindow::hideEvent(QHideEvent* event)
{
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    QWidget::hideEvent(event);
}

void SideWindow::finishSlide()
{
    if (m_slideShows) {
        setWindowOpacity(1.0);
    } else {
        hide();
        setWindowOpacity(1.0);
        releaseNativeWindow();
    }
    emit slideFinished(m_slideShows);
}

void SideWindow::releaseNativeWindow()
{
    // A hidden top-level keeps its native window and a backing store as large as the panel, which it has no use
    // for until the next show; that show makes both again and sets the window manager hints on the new window.
    destroy();
}

} // namespace Clipnest

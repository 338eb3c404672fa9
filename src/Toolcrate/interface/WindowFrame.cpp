// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/WindowFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace Toolcrate
{

// Keeps a window's position and size in an INI file under a given name. The event filter saves
// them when the visible window moves or changes size, and restore, called by the owner, applies
// them after fitting them to the present screens. As a child of the window, this object cannot
// outlive the reference it holds.
WindowFrame::WindowFrame(QWidget& window, QString name, QString settingsPath)
    : QObject(&window), m_window(window), m_name(std::move(name)), m_settingsPath(std::move(settingsPath))
{
    window.installEventFilter(this);
}

bool WindowFrame::restore()
{
    const QRect kept = QSettings(m_settingsPath, QSettings::IniFormat).value(m_name).toRect();
    // A name that was never saved yields a null rectangle, which is not valid.
    if (!kept.isValid())
        return false;
    std::vector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back(screen->availableGeometry());
    const QRect frame = onScreen(kept, screens);
    // The resize and move below can reach the event filter, which would save a half-restored
    // frame.
    m_restoring = true;
    m_window.resize(frame.size());
    m_window.move(frame.topLeft());
    m_restoring = false;
    return true;
}

void WindowFrame::save() const
{
    // pos and size are the counterparts of move and resize in restore. Taking geometry() instead
    // would shift the window by its title bar each time.
    QSettings(m_settingsPath, QSettings::IniFormat).setValue(m_name, QRect(m_window.pos(), m_window.size()));
}

QRect WindowFrame::onScreen(const QRect& frame, const std::vector<QRect>& screens)
{
    if (screens.empty())
        return frame;
    const auto overlap = [&frame](const QRect& screen) {
        const QRect common = screen.intersected(frame);
        // Widened before multiplying, so large areas do not overflow int.
        return common.isEmpty() ? 0LL : static_cast<long long>(common.width()) * common.height();
    };
    const auto best = std::max_element(screens.cbegin(), screens.cend(),
                                       [&overlap](const QRect& a, const QRect& b) { return overlap(a) < overlap(b); });
    // A frame that touches no screen goes to the first one.
    const QRect room = overlap(*best) > 0 ? *best : screens.front();
    // Shrinking comes first: std::clamp needs its lower bound not to exceed the upper.
    QRect placed(frame.topLeft(), frame.size().boundedTo(room.size()));
    // QRect::right() is left + width - 1, hence the + 1: on a screen from 0 to 1919 a window 800
    // wide starts at 1120 at most.
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() - placed.height() + 1));
    return placed;
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && !m_restoring && m_window.isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
            save();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Toolcrate

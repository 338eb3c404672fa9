// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotEdgeService.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/events/EventMonitors.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>

namespace Clipnest
{

// Two services that turn raw pointer input into side window actions. The hot edge service runs two
// timers: a repeating one samples the pointer, and a single-shot one measures how long it has
// stayed at the edge before the window is shown. The preference starts and stops the sampling, and
// handlePointer() arms or cancels the dwell. The mouse service instead filters the application's
// wheel events and replaces vertical turns over a top or bottom side window with sideways ones.
// Neither does anything until its start() is called.
double HotEdgeSettings::delay()
{
    const auto stored = Toolcrate::readDefault<double>(Toolcrate::UserDefaults::standard(), delayKey);
    // A negative or absurd value in the file must not open the window at once or never.
    if (!stored || !std::isfinite(*stored) || *stored < 0)
        return defaultDelay;
    // A stored 90 becomes 60, which also keeps the conversion to milliseconds well inside the
    // timer's range.
    return std::min(*stored, 60.0);
}

HotEdgeService::HotEdgeService(Store& settings, SideWindowController& sideWindowController, QObject* parent)
    : QObject(parent), m_settings(settings), m_sideWindowController(sideWindowController)
{
    m_sampler.setInterval(sampleInterval);
    connect(&m_sampler, &QTimer::timeout, this, &HotEdgeService::sample);
    m_dwell.setSingleShot(true);
    connect(&m_dwell, &QTimer::timeout, this, &HotEdgeService::showSideWindow);
}

void HotEdgeService::start()
{
    // The signal reports later changes, so the present preference is applied by hand. The unique
    // connection keeps a second start() from having follow() run twice for a change.
    connect(&m_settings, &Store::preferenceChanged, this, &HotEdgeService::follow, Qt::UniqueConnection);
    follow(m_settings.preference());
}

void HotEdgeService::follow(const Preference& preference)
{
    if (preference.hotEdge()) {
        // Other preference changes arrive here too; a running sampler is left alone so that its
        // last position is not overwritten.
        if (!m_sampler.isActive()) {
            // Where the pointer is now is no move towards the edge.
            m_lastPosition = QCursor::pos();
            m_sampler.start();
        }
        return;
    }
    m_sampler.stop();
    // Switched off while the pointer rests at the edge: the window it waits for must not open.
    m_dwell.stop();
}

void HotEdgeService::sample()
{
    const QPoint position = QCursor::pos();
    // A pointer at rest sends no moves: after the side window left, resting on does not bring it back.
    if (position == m_lastPosition)
        return;
    m_lastPosition = position;
    // Moves over our own windows are not the other programs' and never arm the dwell.
    if (Platform::EventMonitors::isOverOwnWindow(position))
        return;
    handlePointer(position);
}

// Checks the setting itself instead of relying on the sampler, as it can be called directly.
void HotEdgeService::handlePointer(QPoint position)
{
    const Preference preference = m_settings.preference();
    if (!preference.hotEdge())
        return;
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        return;
    if (m_sideWindowController.showsSideWindow())
        return;
    // The edge is that of the screen under the pointer, so with several screens each one has its
    // own.
    if (!isAtEdge(position, preference.position, screen->geometry())) {
        m_dwell.stop();
        return;
    }
    // Moving along the edge keeps the running countdown; restarting it at each sample would put
    // off the opening for as long as the pointer moves.
    if (m_dwell.isActive())
        return;
    m_dwell.start(std::chrono::milliseconds(std::lround(HotEdgeSettings::delay() * 1000)));
}

// QRect::right() and bottom() name the last pixel inside. On a screen 1920 wide starting at 0,
// right() is 1919, so x = 1918 and 1919 count and 1917, two pixels away, does not.
bool HotEdgeService::isAtEdge(QPoint position, Preference::Position edge, const QRect& screen)
{
    switch (edge) {
    case Preference::Position::left:
        return std::abs(position.x() - screen.left()) < edgeTolerance;
    case Preference::Position::right:
        return std::abs(position.x() - screen.right()) < edgeTolerance;
    case Preference::Position::top:
        return std::abs(position.y() - screen.top()) < edgeTolerance;
    case Preference::Position::bottom:
        return std::abs(position.y() - screen.bottom()) < edgeTolerance;
    }
    return false;
}

void HotEdgeService::showSideWindow()
{
    m_sideWindowController.setShowsSideWindow(true);
}

FixMouseService::FixMouseService(Store& settings, SideWindowController& sideWindowController, QObject* parent)
    : QObject(parent), m_settings(settings), m_sideWindowController(sideWindowController)
{}

void FixMouseService::start()
{
    // Without an application object the started flag stays unset, so a later call can still
    // install the filter.
    if (m_started || !QCoreApplication::instance())
        return;
    m_started = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool FixMouseService::eventFilter(QObject* watched, QEvent* event)
{
    // The converted event sent below passes through this same filter, and m_converting lets it
    // through to its widget.
    if (event->type() != QEvent::Wheel || m_converting || !watched->isWidgetType())
        return false;
    if (!m_sideWindowController.showsSideWindow())
        return false;
    const Preference::Position position = m_settings.preference().position;
    if (position == Preference::Position::left || position == Preference::Position::right)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Popups and dialogs are windows of their own and keep their normal wheel. A null existing
    // window matches no widget.
    if (widget->window() != m_sideWindowController.existingWindow())
        return false;
    const auto* wheel = static_cast<const QWheelEvent*>(event);
    // A sideways turn (a tilt wheel, a touchpad) already scrolls the row.
    if (wheel->angleDelta().y() == 0 || wheel->angleDelta().x() != 0)
        return false;
    // One wheel notch of 120 becomes (600, 120): the vertical part stays beside the enlarged
    // sideways one.
    const QPoint angle(wheel->angleDelta().y() * wheelFactor, wheel->angleDelta().y());
    const QPoint pixels(wheel->pixelDelta().y() * wheelFactor, wheel->pixelDelta().y());
    QWheelEvent converted(wheel->position(), wheel->globalPosition(), pixels, angle, wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                          wheel->pointingDevice());
    m_converting = true;
    QCoreApplication::sendEvent(watched, &converted);
    m_converting = false;
    // The original takes over the outcome of the converted event, and returning true keeps the
    // vertical turn from also being delivered to the widget.
    event->setAccepted(converted.isAccepted());
    return true;
}

} // namespace Clipnest

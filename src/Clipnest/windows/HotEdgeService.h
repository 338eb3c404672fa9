// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <chrono>

namespace Clipnest
{

class SideWindowController;
class Store;

/// How long the pointer must rest at the edge, in seconds; kept in the standard user defaults, which the
/// hot-edge settings pane edits.
struct HotEdgeSettings
{
    static inline const QString delayKey = QStringLiteral("HotEdgeSettings.delay");
    static constexpr double defaultDelay = 0.2;
    static double delay();
};

/// Opens the side window when the pointer rests against the screen edge it lives at, whatever program is in
/// front. X11 tells no one of pointer moves over other programs' windows without a grab, so the pointer is
/// sampled on a short timer, and only while the hot edge is switched on. Main thread.
class HotEdgeService : public QObject
{
    Q_OBJECT

public:
    static constexpr auto sampleInterval = std::chrono::milliseconds(40);
    /// How close to the edge the pointer counts as at it, in pixels (strictly less).
    static constexpr int edgeTolerance = 2;

    HotEdgeService(Store& settings, SideWindowController& sideWindowController, QObject* parent = nullptr);

    /// Follows the hot-edge setting from now on: samples while it is on.
    void start();
    bool isSampling() const { return m_sampler.isActive(); }
    /// True while the pointer rests at the edge and the side window waits to open.
    bool isDwelling() const { return m_dwell.isActive(); }

    /// One look at the pointer at `position`: arms, keeps or cancels the dwell.
    void handlePointer(QPoint position);
    /// Whether `position` touches the edge of `screen` where the side window at `edge` lives.
    static bool isAtEdge(QPoint position, Preference::Position edge, const QRect& screen);

private:
    void follow(const Preference& preference);
    void sample();
    void showSideWindow();

    Store& m_settings;
    SideWindowController& m_sideWindowController;
    QTimer m_sampler;
    QTimer m_dwell;
    QPoint m_lastPosition{-1, -1};
};

/// Lets a plain mouse wheel scroll the side window's row of clips when it lies along the top or bottom edge:
/// a vertical turn over the window becomes a sideways scroll, five times as far. Main thread.
class FixMouseService : public QObject
{
    Q_OBJECT

public:
    static constexpr int wheelFactor = 5;

    FixMouseService(Store& settings, SideWindowController& sideWindowController, QObject* parent = nullptr);

    /// Starts watching the program's wheel events; a second call changes nothing.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Store& m_settings;
    SideWindowController& m_sideWindowController;
    bool m_started = false;
    bool m_converting = false;
};

} // namespace Clipnest

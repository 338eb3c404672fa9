// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace Platform
{

class RegionPicker;

/// Lets the user pick a region of the screen and hands back its picture. The screen is grabbed once and the
/// region is picked over that still picture by a window of our own, so nothing is written to disk and no
/// other program runs. Main thread only.
class ScreenCaptureService : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QImage>)>;

    explicit ScreenCaptureService(QObject* parent = nullptr);
    ~ScreenCaptureService() override;

    /// Whether this session lets a program read the screen: an X11 session does; Wayland and headless
    /// sessions do not.
    static bool canRecordScreen();

    /// Grabs the screen under the pointer and lets the user drag a region over it. `done` receives the
    /// region's picture in device pixels, or none when the user cancels (Escape, right button, a click
    /// without a drag) or the screen cannot be grabbed. A capture asked for while one runs gets none.
    void capture(Done done);

private:
    QPointer<RegionPicker> m_picker;
};

} // namespace Platform

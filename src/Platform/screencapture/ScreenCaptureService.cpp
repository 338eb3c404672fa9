// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenCaptureService.h"

#include "RegionPicker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

// Runs one region pick at a time: capture() grabs a screen, opens a RegionPicker over it and
// forwards its answer to the callback. The picker deletes itself on closing, which clears the
// QPointer and allows the next capture.
ScreenCaptureService::ScreenCaptureService(QObject* parent) : QObject(parent) {}

ScreenCaptureService::~ScreenCaptureService()
{
    // Closing directly bypasses the picker's finish(), so a pending callback is not called.
    if (m_picker)
        m_picker->close();
}

bool ScreenCaptureService::canRecordScreen()
{
    return QGuiApplication::platformName() == u"xcb"_s;
}

void ScreenCaptureService::capture(Done done)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (m_picker || !screen || !canRecordScreen()) {
        done(std::nullopt);
        return;
    }
    // Grabbed before the picker exists, so its window cannot appear in the picture.
    QPixmap grab = screen->grabWindow(0);
    if (grab.isNull()) {
        done(std::nullopt);
        return;
    }
    m_picker = new RegionPicker(std::move(grab), screen->geometry());
    connect(m_picker, &RegionPicker::finished, this,
            [done = std::move(done)](std::optional<QImage> picture) { done(std::move(picture)); });
    m_picker->start();
}

} // namespace Platform

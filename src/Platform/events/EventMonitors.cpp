// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventMonitors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <optional>

namespace Platform::EventMonitors
{

namespace
{

std::optional<EventType> typeOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return EventType::leftMouseDown;
    case Qt::RightButton:
        return EventType::rightMouseDown;
    default:
        return std::nullopt;
    }
}

class LocalMonitor : public QObject, public Token
{
public:
    LocalMonitor(EventMask mask, Handler handler) : m_mask(mask), m_handler(std::move(handler))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Widgets see the same press again after their window; the window's copy is the one that counts.
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (const std::optional<EventType> type = typeOf(press->button()); type && m_mask.testFlag(*type))
                m_handler(Event{*type, press->globalPosition().toPoint(), window});
        }
        return false;
    }

private:
    EventMask m_mask;
    Handler m_handler;
};

class GlobalMonitor : public Token
{
public:
    static std::unique_ptr<GlobalMonitor> make(EventMask mask, Handler handler)
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        int opcode = 0;
        int event = 0;
        int error = 0;
        int major = 2;
        int minor = 2; // from 2.1 on, raw events arrive during other clients' grabs too
        if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display, &major, &minor) != Success) {
            XCloseDisplay(display);
            return nullptr;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawButtonPress);
        XIEventMask eventMask{XIAllMasterDevices, sizeof(bits), bits};
        XISelectEvents(display, DefaultRootWindow(display), &eventMask, 1);
        XFlush(display);
        return std::unique_ptr<GlobalMonitor>(new GlobalMonitor(display, opcode, mask, std::move(handler)));
    }

    ~GlobalMonitor() override
    {
        m_notifier.reset();
        XCloseDisplay(m_display);
    }

private:
    GlobalMonitor(Display* display, int opcode, EventMask mask, Handler handler)
        : m_display(display), m_opcode(opcode), m_mask(mask), m_handler(std::move(handler)),
          m_notifier(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read))
    {
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    }

    void drain()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                continue;
            std::optional<EventType> type;
            if (cookie->evtype == XI_RawButtonPress) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                type = raw->detail == Button1   ? std::optional(EventType::leftMouseDown)
                       : raw->detail == Button3 ? std::optional(EventType::rightMouseDown)
                                                : std::nullopt;
            }
            XFreeEventData(m_display, cookie);
            if (!type || !m_mask.testFlag(*type))
                continue;
            // Raw events carry no position; the pointer is read when the press is handled, a few milliseconds on.
            const QPoint position = QCursor::pos();
            if (!isOverOwnWindow(position))
                m_handler(Event{*type, position, nullptr});
        }
    }

    Display* m_display;
    int m_opcode;
    EventMask m_mask;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

bool isOverOwnWindow(QPoint position)
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [position](const QWindow* window) {
        return window->isVisible() && window->frameGeometry().contains(position);
    });
}

std::unique_ptr<Token> addLocalMonitor(EventMask mask, Handler handler)
{
    if (!QCoreApplication::instance())
        return nullptr;
    return std::make_unique<LocalMonitor>(mask, std::move(handler));
}

std::unique_ptr<Token> addGlobalMonitor(EventMask mask, Handler handler)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return GlobalMonitor::make(mask, std::move(handler));
}

} // namespace Platform::EventMonitors

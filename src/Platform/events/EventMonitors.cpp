// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventMonitors.h"

#include "Platform/base/EngineModule.h"
#include "Platform/events/xinput/XInputModule.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace Platform::EventMonitors
{

namespace
{

// Tells handlers of left and right mouse presses by two separate ways. `LocalMonitor` filters the
// application's events and picks out presses delivered to a window; `GlobalMonitor` is woken by a
// socket notifier when its press source has data, and drops presses over the program's own
// windows. Both check the mask before calling the handler. The caller owns the returned token, and
// a null one means that the monitor could not be installed.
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

// Needs no destructor of its own: Qt drops an event filter when the filtering object is destroyed.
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
        // Widgets see the same press again after their window; the window's copy is the one that counts. The
        // type is asked first: every event of the program passes here, the idle poll's timer among them.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched)) {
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
    // The source is checked before construction because the constructor asks it for its file
    // descriptor at once.
    static std::unique_ptr<GlobalMonitor> make(EventMask mask, Handler handler)
    {
        auto* create = EngineModule::function<XInputModule::CreateSource>(XInputModule::name.toString(),
                                                                          XInputModule::createSourceSymbol);
        std::unique_ptr<XInputModule::PressSource> source(create ? create() : nullptr);
        if (!source)
            return nullptr;
        return std::unique_ptr<GlobalMonitor>(new GlobalMonitor(std::move(source), mask, std::move(handler)));
    }

    ~GlobalMonitor() override
    {
        // The notifier goes first, as it watches a descriptor that belongs to the source.
        m_notifier.reset();
        m_source.reset();
    }

private:
    GlobalMonitor(std::unique_ptr<XInputModule::PressSource> source, EventMask mask, Handler handler)
        : m_source(std::move(source)), m_mask(mask), m_handler(std::move(handler)),
          m_notifier(std::make_unique<QSocketNotifier>(m_source->fileDescriptor(), QSocketNotifier::Read))
    {
        // The notifier is also the connection's context, so `drain` cannot be called through it
        // once the monitor has let go of it.
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { drain(); });
    }

    void drain()
    {
        m_source->drain([this](int button) {
            constexpr int leftButton = 1;
            constexpr int rightButton = 3;
            // Other buttons, such as the middle one (2) or the wheel (4 and 5), give no type and
            // are dropped below.
            const std::optional<EventType> type = button == leftButton    ? std::optional(EventType::leftMouseDown)
                                                  : button == rightButton ? std::optional(EventType::rightMouseDown)
                                                                          : std::nullopt;
            if (!type || !m_mask.testFlag(*type))
                return;
            // Raw events carry no position; the pointer is read when the press is handled, a few milliseconds on.
            const QPoint position = QCursor::pos();
            // A press over one of our windows is left to the local monitors, so a program using
            // both kinds does not handle it twice.
            if (!isOverOwnWindow(position))
                m_handler(Event{*type, position, nullptr});
        });
    }

    std::unique_ptr<XInputModule::PressSource> m_source;
    EventMask m_mask;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

bool isOverOwnWindow(QPoint position)
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [position](const QWindow* window) {
        // The frame geometry takes in the window manager's decoration, so a press on the title bar
        // counts as ours.
        return window->isVisible() && window->frameGeometry().contains(position);
    });
}

std::unique_ptr<Token> addLocalMonitor(EventMask mask, Handler handler)
{
    // The monitor's constructor installs itself on the application object, which therefore has to
    // exist.
    if (!QCoreApplication::instance())
        return nullptr;
    return std::make_unique<LocalMonitor>(mask, std::move(handler));
}

std::unique_ptr<Token> addGlobalMonitor(EventMask mask, Handler handler)
{
    // On any platform plugin other than X11's, the input module is not even asked for.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return GlobalMonitor::make(mask, std::move(handler));
}

} // namespace Platform::EventMonitors

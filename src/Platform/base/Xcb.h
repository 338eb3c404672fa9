// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the X11 backends share over their own xcb connections. Header only: its users link xcb themselves.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <poll.h>
#include <string_view>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Platform::Xcb
{

template <typename T> struct FreeDeleter
{
    void operator()(T* pointer) const { std::free(pointer); }
};
/// A reply or event, which xcb allocates with malloc.
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

/// A connection to the display named by DISPLAY and the root window of its default screen; `root` stays none
/// when it could not be opened, and the connection is then still to be disconnected.
struct Opened
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};

/// The root window of screen `screenNumber` on `connection`; none when the server has no such screen.
inline xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

inline Opened open()
{
    int screenNumber = 0;
    Opened opened{xcb_connect(nullptr, &screenNumber), XCB_WINDOW_NONE};
    if (xcb_connection_has_error(opened.connection))
        return opened;
    opened.root = rootOf(opened.connection, screenNumber);
    return opened;
}

/// The property change that `event`, one of Qt's native xcb events of type `eventType`, carries; null for any
/// other event.
inline const xcb_property_notify_event_t* propertyNotifyIn(std::string_view eventType, const void* event)
{
    if (eventType != "xcb_generic_event_t")
        return nullptr;
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return nullptr;
    return reinterpret_cast<const xcb_property_notify_event_t*>(generic);
}

inline xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name)
{
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/// A thread that handles the events of one connection until it is stopped or the connection breaks. It sleeps in
/// poll() beside an eventfd that `stop` writes, so stopping never waits for the display.
class EventThread
{
public:
    EventThread() = default;
    ~EventThread() { stop(); }
    EventThread(const EventThread&) = delete;
    EventThread& operator=(const EventThread&) = delete;

    /// Starts calling `drain`, which handles what is queued on `connection` and returns true when its own
    /// requests may have queued further events, to be drained before the thread sleeps. False when no thread
    /// could be started.
    bool start(xcb_connection_t* connection, std::function<bool()> drain)
    {
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
        if (m_wakeFd < 0)
            return false;
        m_thread = std::thread([this, connection, drain = std::move(drain)] {
            pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
            while (!xcb_connection_has_error(connection)) {
                if (drain())
                    continue;
                if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                    return;
                if (fds[1].revents & POLLIN)
                    return;
            }
        });
        return true;
    }

    bool isRunning() const { return m_thread.joinable(); }

    /// Ends the thread and waits for it; the connection is the caller's to close afterwards.
    void stop()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(m_wakeFd, &one, sizeof one);
            m_thread.join();
        }
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
        m_wakeFd = -1;
    }

private:
    int m_wakeFd = -1;
    std::thread m_thread;
};

} // namespace Platform::Xcb

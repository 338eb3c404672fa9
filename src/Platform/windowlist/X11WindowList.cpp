// SPDX-License-Identifier: GPL-3.0-or-later
// The window list of ListedWindow, read from the window manager's client list on a connection of its own.
#include "ListedWindow.h"

#include <QFile>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace Platform
{

namespace
{

// Builds the window list by asking the X server through xcb. `windowInfo` opens a Connection for
// the length of one call, reads the client list from the root window, then queries each window and
// packs the answers into a dictionary. Connection wraps the property requests, and Reply frees the
// answers. The helpers wait for the answer to each request before going on, and turn a failed one
// into an empty or fallback value, so a window that vanishes midway does not stop the listing.
struct Free
{
    void operator()(void* pointer) const { std::free(pointer); }
};
// xcb allocates replies with malloc and leaves them to the caller, so they need free, not delete.
template <typename T> using Reply = std::unique_ptr<T, Free>;

// xcb_connect returns an object even when connecting fails, and that one must be given to
// xcb_disconnect as well.
struct Disconnect
{
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

/// The layers of the window list for the kinds of window a desktop has.
constexpr qint64 normalLayer = 0;
constexpr qint64 dockLayer = 20;
constexpr qint64 desktopLayer = -2147483623;

// `m_root` doubles as the success flag: it stays XCB_WINDOW_NONE unless connecting worked. Check
// `isOpen` before sending any request.
class Connection
{
public:
    // The null arguments take the display from the DISPLAY variable and ask for no screen number.
    Connection() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection.get()))
            return;
        if (const xcb_setup_t* setup = xcb_get_setup(m_connection.get()))
            m_root = xcb_setup_roots_iterator(setup).data->root;
    }

    bool isOpen() const { return m_root != XCB_WINDOW_NONE; }
    xcb_connection_t* get() const { return m_connection.get(); }
    xcb_window_t root() const { return m_root; }

    // The 0 for only_if_exists makes the server create an unknown atom, so XCB_ATOM_NONE here
    // means that the request failed. Each call is a round trip.
    xcb_atom_t atom(const char* name) const
    {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            get(), xcb_intern_atom(get(), 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The length counts 32-bit units: the default 1024 reads at most 4096 bytes, which is 1024
    // window ids or 4096 characters of 8-bit text. If the property has another type than the one
    // asked for, the server sends no data, and callers see it as empty.
    Reply<xcb_get_property_reply_t> property(xcb_window_t window, const char* name, xcb_atom_t type,
                                             uint32_t length = 1024) const
    {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(get(), xcb_get_property(get(), 0, window, atom(name), type, 0, length), nullptr));
    }

    QList<uint32_t> values(xcb_window_t window, const char* name, xcb_atom_t type) const
    {
        QList<uint32_t> list;
        const Reply<xcb_get_property_reply_t> reply = property(window, name, type);
        // A property that does not exist comes back with format 0 and so ends here as an empty
        // list.
        if (!reply || reply->format != 32)
            return list;
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 12 bytes hold 3 values.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            list.append(data[i]);
        return list;
    }

    QByteArray bytes(xcb_window_t window, const char* name, xcb_atom_t type) const
    {
        const Reply<xcb_get_property_reply_t> reply = property(window, name, type);
        if (!reply || reply->format != 8)
            return {};
        // The data has no terminating zero, so the length is passed; QByteArray copies it before
        // the reply is freed.
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

private:
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// The UTF-8 title is preferred; WM_NAME of type STRING is Latin-1, hence the different decoding.
QString windowName(const Connection& x, xcb_window_t window)
{
    QByteArray name = x.bytes(window, "_NET_WM_NAME", x.atom("UTF8_STRING"));
    if (name.isEmpty())
        return QString::fromLatin1(x.bytes(window, "WM_NAME", XCB_ATOM_STRING));
    return QString::fromUtf8(name);
}

/// The program's name: its process name, else the class of its window.
QString processName(const Connection& x, xcb_window_t window, qint64 pid)
{
    if (pid > 0) {
        // The kernel ends this file with a newline, which `trimmed` removes, and cuts long names
        // to 15 characters. If the process is gone, the open fails and the window class is used.
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            return QString::fromUtf8(comm.readAll().trimmed());
    }
    // WM_CLASS holds the instance and the class, each ended by a zero byte: "files\0Files\0"
    // splits into "files", "Files" and an empty part, and index 1 is the class. Without the
    // property, `value(1)` gives an empty name.
    const QList<QByteArray> parts = x.bytes(window, "WM_CLASS", XCB_ATOM_STRING).split('\0');
    return QString::fromLatin1(parts.value(1));
}

// A window may state several types: desktop wins over dock, and a window with neither, or with no
// type at all, counts as normal.
qint64 windowLayerOf(const Connection& x, xcb_window_t window)
{
    const QList<uint32_t> types = x.values(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    if (types.contains(x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")))
        return desktopLayer;
    if (types.contains(x.atom("_NET_WM_WINDOW_TYPE_DOCK")))
        return dockLayer;
    return normalLayer;
}

QVariantMap bounds(const Connection& x, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), window), nullptr));
    if (!geometry)
        return {};
    // A window's geometry is relative to its parent, which is often the window manager's frame.
    // Translating its point (0, 0) to the root window gives the position on the desktop; the
    // relative one stands in if that fails.
    const Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(x.get(), xcb_translate_coordinates(x.get(), window, x.root(), 0, 0), nullptr));
    return {
        {QStringLiteral("X"), origin ? double(origin->dst_x) : double(geometry->x)},
        {QStringLiteral("Y"), origin ? double(origin->dst_y) : double(geometry->y)},
        {QStringLiteral("Width"), double(geometry->width)},
        {QStringLiteral("Height"), double(geometry->height)},
    };
}

} // namespace

QList<QVariantMap> ListedWindow::windowInfo(std::uint32_t options)
{
    QList<QVariantMap> list;
    const Connection x;
    if (!x.isOpen())
        return list;
    QList<uint32_t> stacking = x.values(x.root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    // This list runs from the oldest window to the newest instead of by stacking, so reversed
    // below it gives the newest first.
    if (stacking.isEmpty())
        stacking = x.values(x.root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    // The stacking order runs bottom to top; the list runs front to back.
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        const xcb_window_t window = *it;
        const Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
        if (!attributes)
            continue; // gone since the list was read
        // Viewable means that the window and all its ancestors are mapped; a mapped window inside
        // an unmapped frame does not count.
        const bool isOnScreen = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const qint64 windowLayer = windowLayerOf(x, window);
        if ((options & optionOnScreenOnly) && !isOnScreen)
            continue;
        // Docks go as well as desktops, since only the normal layer passes.
        if ((options & excludeDesktopElements) && windowLayer != normalLayer)
            continue;
        const QList<uint32_t> pid = x.values(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        const QList<uint32_t> opacity = x.values(window, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL);
        const qint64 ownerPid = pid.isEmpty() ? 0 : qint64(pid.first());
        // Full opacity is 0xffffffff, so 0x7fffffff gives about 0.5; a window without the property
        // is opaque. Keys not set here, such as "memoryUsage" and "sharingState", leave their
        // fields at zero or false.
        list.append(QVariantMap{
            {QStringLiteral("alpha"), opacity.isEmpty() ? 1.0 : double(opacity.first()) / 0xffffffffu},
            {QStringLiteral("bounds"), bounds(x, window)},
            {QStringLiteral("isOnscreen"), isOnScreen},
            {QStringLiteral("layer"), windowLayer},
            {QStringLiteral("name"), windowName(x, window)},
            {QStringLiteral("number"), qint64(window)},
            {QStringLiteral("ownerName"), processName(x, window, ownerPid)},
            {QStringLiteral("ownerPID"), ownerPid},
        });
    }
    return list;
}

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkArea.h"

#include "Platform/base/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <optional>
#include <xcb/xcb.h>

namespace Platform
{

namespace
{

/// More clients than any desktop has; a longer list is read only this far.
constexpr uint32_t clientLimit = 4096;
/// More desktops than any window manager offers.
constexpr uint32_t desktopLimit = 64;

// The connection belongs to Qt and must not be closed here. Null without a GUI application or when
// Qt runs on another platform than X11, which callers take as "no X11 display".
xcb_connection_t* applicationConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t defaultRoot(xcb_connection_t* connection)
{
    int screenNumber = 0;
    char* host = nullptr;
    int displayNumber = 0;
    // The host string is allocated only when parsing succeeds, so it is freed only then; on
    // failure the screen number stays 0.
    if (xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        std::free(host);
    return Xcb::rootOf(connection, screenNumber);
}

// Only queues the request, so many can go out before the first wait; valuesOf() collects the
// reply. `count` is in 32-bit units, as the protocol measures property lengths.
xcb_get_property_cookie_t ask(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                              uint32_t count)
{
    return xcb_get_property(connection, 0, window, name, type, 0, count);
}

/// The reply to `asked`: up to `count` 32-bit values of `type`; fewer when the property holds fewer or is no
/// such list.
QList<uint32_t> valuesOf(xcb_connection_t* connection, xcb_get_property_cookie_t asked, xcb_atom_t type, uint32_t count)
{
    QList<uint32_t> values;
    const Xcb::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, asked, nullptr));
    // A property that is not set comes back with format 0 and no type, so it ends here as an empty
    // list, like one of the wrong type.
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: a full partial strut of 48 bytes gives 12 values.
    const int length = std::min<int>(xcb_get_property_value_length(reply.get()) / 4, static_cast<int>(count));
    values.reserve(length);
    for (int i = 0; i < length; ++i)
        values.append(data[i]);
    return values;
}

// Asks and waits at once, one round trip for each call; the loop over clients in of() uses the two
// halves apart instead.
QList<uint32_t> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                          uint32_t count)
{
    return valuesOf(connection, ask(connection, window, name, type, count), type, count);
}

// Caps at 16777216, so that a value such as 0xFFFFFFFF does not turn negative as an int and the
// later sums of coordinates cannot overflow.
int coordinate(uint32_t value)
{
    return static_cast<int>(std::min<uint32_t>(value, 1U << 24));
}

/// The strut of a window from its _NET_WM_STRUT_PARTIAL, else its older _NET_WM_STRUT, which reserves each edge
/// along its whole length.
std::optional<Strut> strutOf(QList<uint32_t> partial, const QList<uint32_t>& full, QSize root)
{
    if (partial.size() < 12) {
        if (full.size() < 4)
            return std::nullopt;
        const auto width = static_cast<uint32_t>(root.width() - 1);
        const auto height = static_cast<uint32_t>(root.height() - 1);
        partial = full.first(4);
        // The ends are inclusive, hence the size less one. On a 1920x1080 root, 30,0,0,0 becomes
        // 30,0,0,0, 0,1079, 0,1079, 0,1919, 0,1919.
        partial << 0 << height << 0 << height << 0 << width << 0 << width;
    }
    Strut strut;
    // The order is that of the property's values: four thicknesses, then start and end for left,
    // right, top and bottom. It must not follow a reordering of the struct.
    int* fields[] = {&strut.left,       &strut.right,    &strut.top,          &strut.bottom,
                     &strut.leftStartY, &strut.leftEndY, &strut.rightStartY,  &strut.rightEndY,
                     &strut.topStartX,  &strut.topEndX,  &strut.bottomStartX, &strut.bottomEndX};
    for (int i = 0; i < 12; ++i)
        *fields[i] = coordinate(partial[i]);
    return strut;
}

} // namespace

// Listens for Qt's native events on behalf of its owner. The owner is also the receiver of the
// queued signal, so a call still waiting when it is destroyed is dropped.
struct WorkArea::Impl final : QAbstractNativeEventFilter
{
    explicit Impl(WorkArea& owner) : owner(owner) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* notify = Xcb::propertyNotifyIn(std::string_view(eventType.constData(), eventType.size()), message);
        if (notify && notify->window == root && (notify->atom == workArea || notify->atom == currentDesktop)) {
            // Later, so the window manager's other changes of the same moment are read too.
            QMetaObject::invokeMethod(&owner, &WorkArea::changed, Qt::QueuedConnection);
        }
        // False passes the event on, as Qt handles root window changes itself.
        return false;
    }

    WorkArea& owner;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t workArea = XCB_ATOM_NONE;
    xcb_atom_t currentDesktop = XCB_ATOM_NONE;
};

WorkArea::WorkArea(QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>(*this))
{
    xcb_connection_t* connection = applicationConnection();
    // Without X11 no filter is installed and changed() is not emitted from here; of() still
    // answers.
    if (!connection)
        return;
    // Qt already selects the root window's property changes for its own screens.
    m_impl->root = defaultRoot(connection);
    m_impl->workArea = Xcb::internAtom(connection, "_NET_WORKAREA");
    m_impl->currentDesktop = Xcb::internAtom(connection, "_NET_CURRENT_DESKTOP");
    QCoreApplication::instance()->installNativeEventFilter(m_impl.get());
}

WorkArea::~WorkArea()
{
    // The application may be gone before this object. While it lives, the filter has to leave its
    // list before m_impl is freed, or the next event would reach a dead object.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_impl.get());
}

// Works in device pixels: starts with the whole monitor, narrows it to the published work area,
// takes off struts when there are several monitors, and converts the result back to Qt's
// coordinates at the end.
QRect WorkArea::of(const QScreen& screen)
{
    xcb_connection_t* connection = applicationConnection();
    const xcb_window_t root = connection ? defaultRoot(connection) : xcb_window_t(XCB_WINDOW_NONE);
    if (root == XCB_WINDOW_NONE)
        return screen.availableGeometry();
    // X11 speaks device pixels; a scaled screen keeps its origin and divides its size.
    const QRect logical = screen.geometry();
    const qreal ratio = screen.devicePixelRatio();
    // At ratio 2, a logical 1280x720 at (1920,0) becomes 2560x1440 at (1920,0).
    const QRect monitor(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize());
    QRect area = monitor;

    const QList<uint32_t> desktop =
        cardinals(connection, root, Xcb::internAtom(connection, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
    // Desktop 0 when the property is missing. The cap of 63 bounds the next request to 256 values.
    const uint32_t current = desktop.isEmpty() ? 0 : std::min(desktop.first(), desktopLimit - 1);
    const QList<uint32_t> areas =
        cardinals(connection, root, Xcb::internAtom(connection, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4 * (current + 1));
    // Each desktop has four values, so desktop 2 asks for 12 and starts at index 8. If the list is
    // too short for that, the first desktop's area is used.
    const qsizetype first = areas.size() >= 4 * qsizetype(current + 1) ? 4 * qsizetype(current) : 0;
    if (areas.size() >= first + 4) {
        const QRect published(coordinate(areas[first]), coordinate(areas[first + 1]), coordinate(areas[first + 2]),
                              coordinate(areas[first + 3]));
        // An area that misses the monitor altogether is a window manager's mistake, not a full panel.
        if (const QRect inside = monitor & published; !inside.isEmpty())
            area = inside;
    }

    // The siblings include the screen itself, so more than one means that monitors share the
    // desktop.
    if (screen.virtualSiblings().size() > 1) {
        const Xcb::Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
        if (geometry) {
            // Struts are measured from the edges of the whole root window, not of the monitor, so
            // its size is needed to place the right and bottom ones.
            const QSize rootSize(geometry->width, geometry->height);
            const xcb_atom_t partial = Xcb::internAtom(connection, "_NET_WM_STRUT_PARTIAL");
            const xcb_atom_t full = Xcb::internAtom(connection, "_NET_WM_STRUT");
            const QList<uint32_t> clients = cardinals(connection, root, Xcb::internAtom(connection, "_NET_CLIENT_LIST"),
                                                      XCB_ATOM_WINDOW, clientLimit);
            // Every question first, then every answer: one round trip, not two for each client.
            QList<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> asked;
            asked.reserve(clients.size());
            for (const uint32_t client : clients)
                asked.append({ask(connection, client, partial, XCB_ATOM_CARDINAL, 12),
                              ask(connection, client, full, XCB_ATOM_CARDINAL, 4)});
            QList<Strut> struts;
            // Both replies are collected for each client, even when the partial strut suffices.
            // Clients that reserve nothing are left out.
            for (const auto& [partialAsked, fullAsked] : asked) {
                QList<uint32_t> partialValues = valuesOf(connection, partialAsked, XCB_ATOM_CARDINAL, 12);
                const QList<uint32_t> fullValues = valuesOf(connection, fullAsked, XCB_ATOM_CARDINAL, 4);
                if (const auto strut = strutOf(std::move(partialValues), fullValues, rootSize))
                    struts.append(*strut);
            }
            area = lessStruts(area, monitor, struts, rootSize);
        }
    }
    // Only the distance from the monitor's corner is scaled, since the origin is the same in both
    // systems: a 60 pixel top panel at ratio 2 moves the top by 30.
    const QPoint offset = area.topLeft() - monitor.topLeft();
    return {logical.topLeft() + (QPointF(offset) / ratio).toPoint(), (QSizeF(area.size()) / ratio).toSize()};
}

// Turns each reserved edge into a rectangle on the root window and trims the area only if that
// touches the monitor. On a 3840x1080 root, a bottom dock over x 1920 to 3839 leaves the left
// monitor's area alone.
QRect WorkArea::lessStruts(QRect area, const QRect& monitor, const QList<Strut>& struts, QSize root)
{
    const QRect before = area;
    for (const Strut& strut : struts) {
        // QRect's right() is the last column inside: a strut of 30 covers 0 to 29, and the area
        // starts at 30. Taking the maximum keeps an area that is already narrower.
        if (const QRect band(0, strut.leftStartY, strut.left, strut.leftEndY - strut.leftStartY + 1);
            strut.left > 0 && band.intersects(monitor))
            area.setLeft(std::max(area.left(), band.right() + 1));
        if (const QRect band(root.width() - strut.right, strut.rightStartY, strut.right,
                             strut.rightEndY - strut.rightStartY + 1);
            strut.right > 0 && band.intersects(monitor))
            area.setRight(std::min(area.right(), band.left() - 1));
        if (const QRect band(strut.topStartX, 0, strut.topEndX - strut.topStartX + 1, strut.top);
            strut.top > 0 && band.intersects(monitor))
            area.setTop(std::max(area.top(), band.bottom() + 1));
        // With a root height of 1080 and a strut of 50, the band starts at 1030 and the area's
        // last row is at most 1029.
        if (const QRect band(strut.bottomStartX, root.height() - strut.bottom,
                             strut.bottomEndX - strut.bottomStartX + 1, strut.bottom);
            strut.bottom > 0 && band.intersects(monitor))
            area.setBottom(std::min(area.bottom(), band.top() - 1));
    }
    // Struts that leave nothing are a dock's mistake: the monitor stays usable.
    return area.isEmpty() ? before : area;
}

} // namespace Platform

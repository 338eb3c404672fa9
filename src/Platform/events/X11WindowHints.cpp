// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11WindowHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace Platform::X11WindowHints
{

namespace
{

// Writes window manager hints onto a Qt window's X11 properties, over Qt's own connection.
// showOnEveryDesktopOffTaskbar reads the window's list of states, adds the missing ones, writes
// the list back and then sets the desktop, while sendQueuedRequests only flushes that connection.
// Both do nothing when Qt has no X11 connection.
xcb_atom_t intern(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

} // namespace

void showOnEveryDesktopOffTaskbar(QWindow& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet, so the properties can be set before
    // the first show.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = intern(connection, "_NET_WM_STATE");
    const xcb_atom_t desktop = intern(connection, "_NET_WM_DESKTOP");
    if (state == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return;

    // Qt keeps its own states in the same property when it maps the window, and keeps those of others.
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
        // A window without the property answers with format 0, and the list then starts empty.
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four, so 12 bytes make 3 atoms.
            atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
    }
    for (const char* name : {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t atom = intern(connection, name);
        // Keeps repeated calls on one window from adding the same state twice.
        if (atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    }
    // Replacing loses nothing, since the list already holds the states read above.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // All bits set is the desktop number that stands for every desktop.
    const uint32_t everyDesktop = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    xcb_flush(connection);
}

void sendQueuedRequests()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}

} // namespace Platform::X11WindowHints

// SPDX-License-Identifier: GPL-3.0-or-later
#include "XUser.h"

#include <QCursor>
#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::Literals::StringLiterals;

namespace XUser
{

void xdotool(const QStringList& arguments)
{
    QCOMPARE(QProcess::execute(u"xdotool"_s, arguments), 0);
}

void movePointer(QPoint point)
{
    xdotool({u"mousemove"_s, QString::number(point.x()), QString::number(point.y())});
    QTRY_COMPARE(QCursor::pos(), point);
}

void clickAt(QPoint point)
{
    movePointer(point);
    xdotool({u"click"_s, u"1"_s});
}

std::unique_ptr<QProcess> startDrag(QPoint from, QPoint to)
{
    const auto point = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
    QStringList steps = QStringList{u"mousemove"_s} + point(from) +
                        QStringList{u"sleep"_s, u"0.3"_s, u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.3"_s};
    // Small steps, each a motion the drag answers, then a rest over the target so it can say it takes the drop.
    constexpr int count = 12;
    for (int step = 1; step <= count; ++step)
        steps +=
            QStringList{u"mousemove"_s} + point(from + (to - from) * step / count) + QStringList{u"sleep"_s, u"0.08"_s};
    steps += QStringList{u"sleep"_s, u"0.4"_s, u"mousemove"_s} + point(to + QPoint(1, 1)) +
             QStringList{u"sleep"_s, u"0.4"_s, u"mouseup"_s, u"1"_s};
    auto process = std::make_unique<QProcess>();
    process->start(u"xdotool"_s, steps);
    return process;
}

} // namespace XUser

struct ForeignKeyGrab::Connection
{
    xcb_connection_t* connection = nullptr;
};

ForeignKeyGrab::ForeignKeyGrab(char letter) : m_connection(std::make_unique<Connection>())
{
    m_connection->connection = xcb_connect(nullptr, nullptr);
    xcb_connection_t* connection = m_connection->connection;
    if (xcb_connection_has_error(connection))
        return;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(letter));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (keycodes) {
        xcb_generic_error_t* error = xcb_request_check(
            connection, xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycodes[0],
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        m_held = !error;
        free(error);
    }
    free(keycodes);
    xcb_key_symbols_free(symbols);
}

ForeignKeyGrab::~ForeignKeyGrab()
{
    release();
}

void ForeignKeyGrab::release()
{
    if (m_connection->connection)
        xcb_disconnect(m_connection->connection);
    m_connection->connection = nullptr;
    m_held = false;
}

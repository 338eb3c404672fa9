// SPDX-License-Identifier: GPL-3.0-or-later
#include "XUser.h"

#include <QCursor>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::Literals::StringLiterals;

namespace XUser
{

void xdotool(const QStringList& arguments)
{
    // QCOMPARE returns from this helper only: the test is marked as failed, but the caller runs
    // on.
    QCOMPARE(QProcess::execute(u"xdotool"_s, arguments), 0);
}

void movePointer(QPoint point)
{
    xdotool({u"mousemove"_s, QString::number(point.x()), QString::number(point.y())});
    // The pointer is moved by another process, so the position is polled, with events processed in
    // between, until it matches or the macro times out.
    QTRY_COMPARE(QCursor::pos(), point);
}

void clickAt(QPoint point)
{
    movePointer(point);
    xdotool({u"click"_s, u"1"_s});
}

// The whole drag is one chain of xdotool commands, so it goes on without this process. The caller
// must keep the returned object until xdotool ends, because destroying a running QProcess kills
// it, possibly with the button still down.
std::unique_ptr<QProcess> startDrag(QPoint from, QPoint to)
{
    const auto point = [](QPoint at) { return QStringList{QString::number(at.x()), QString::number(at.y())}; };
    QStringList steps = QStringList{u"mousemove"_s} + point(from) +
                        QStringList{u"sleep"_s, u"0.3"_s, u"mousedown"_s, u"1"_s, u"sleep"_s, u"0.3"_s};
    // Small steps, each a motion the drag answers, then a rest over the target so it can say it takes the drop.
    constexpr int count = 12;
    // From (0, 0) to (120, 60) the steps are (10, 5), (20, 10) and so on; step 12 lands exactly on
    // `to`.
    for (int step = 1; step <= count; ++step)
        steps +=
            QStringList{u"mousemove"_s} + point(from + (to - from) * step / count) + QStringList{u"sleep"_s, u"0.08"_s};
    // The pointer already rests on `to`, so one pixel further makes a real motion. The button is
    // released there, so the target must cover that point too.
    steps += QStringList{u"sleep"_s, u"0.4"_s, u"mousemove"_s} + point(to + QPoint(1, 1)) +
             QStringList{u"sleep"_s, u"0.4"_s, u"mouseup"_s, u"1"_s};
    auto process = std::make_unique<QProcess>();
    process->start(u"xdotool"_s, steps);
    return process;
}

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QRect geometry(const QString& window)
{
    const QString info = output(u"xwininfo"_s, {u"-id"_s, window});
    const auto number = [&info](const QString& label) {
        // A label that is not found captures nothing and reads as 0, so a window that is gone
        // gives an empty rectangle. The optional minus covers windows that reach past the left or
        // top edge.
        return QRegularExpression(label + uR"(:\s+(-?\d+))"_s).match(info).captured(1).toInt();
    };
    return {number(u"Absolute upper-left X"_s), number(u"Absolute upper-left Y"_s), number(u"Width"_s),
            number(u"Height"_s)};
}

QString windowName(const QString& window)
{
    return output(u"xdotool"_s, {u"getwindowname"_s, window}).trimmed();
}

QStringList visibleWindows()
{
    return output(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"clipnest"_s})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString shownSideWindow(const QString& except)
{
    for (const QString& window : visibleWindows()) {
        // Height alone tells the side window from the program's others: the first one taller than
        // 500 pixels is taken.
        if (window != except && geometry(window).height() > 500)
            return window;
    }
    return {};
}

} // namespace XUser

struct ForeignKeyGrab::Connection
{
    xcb_connection_t* connection = nullptr;
};

ForeignKeyGrab::ForeignKeyGrab(char letter) : m_connection(std::make_unique<Connection>())
{
    // A null name means the display in DISPLAY, so a SmallScreen must be started before this
    // object to be the one grabbed on.
    m_connection->connection = xcb_connect(nullptr, nullptr);
    xcb_connection_t* connection = m_connection->connection;
    if (xcb_connection_has_error(connection))
        return;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    // Keysyms of Latin-1 characters equal their codes, so the letter can be cast: 'v' is 0x76.
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(letter));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (keycodes) {
        // The checked request waits for the server's answer, so isHeld() is settled once the
        // constructor ends. It stays false if another client already holds the combination.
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
    // The server drops a client's grabs when its connection closes, so no ungrab is needed.
    // Clearing the pointer lets the destructor call this again after an explicit release.
    if (m_connection->connection)
        xcb_disconnect(m_connection->connection);
    m_connection->connection = nullptr;
    m_held = false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallScreen.h"

#include "XUser.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Takes what follows the first '=' of a line from xprop: "_NET_WORKAREA(CARDINAL) = 0, 24, 1280,
// 776" gives {0, 24, 1280, 776}. Text without '=' gives an empty list, which callers treat as a
// property that is not set.
QList<int> numbers(const QString& text)
{
    QList<int> found;
    const QString values = text.section(u'=', 1);
    for (const QString& part : values.split(u',', Qt::SkipEmptyParts))
        found.append(part.trimmed().toInt());
    return found;
}

// Returns at once for a process that never started, so the destructor also works after start()
// gave up halfway.
void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

SmallScreen::SmallScreen() : SmallScreen(Layout{}) {}

// DISPLAY is saved here because start() overwrites it for the whole process.
SmallScreen::SmallScreen(Layout layout) : m_layout(layout), m_outerDisplay(qgetenv("DISPLAY")) {}

SmallScreen::~SmallScreen()
{
    // The clients end before the server, so they are not cut off from their display while they
    // shut down.
    end(m_panel);
    end(m_windowManager);
    end(m_server);
    qputenv("DISPLAY", m_outerDisplay);
}

bool SmallScreen::start()
{
    // With -displayfd 1 the server picks a free display and writes its number to standard output,
    // read below. Two monitors make the screen 2560x800x24.
    QStringList arguments{u"-displayfd"_s, u"1"_s,  u"-screen"_s, u"0"_s, u"%1x%2x24"_s.arg(width()).arg(size.height()),
                          u"-nolisten"_s,  u"tcp"_s};
    // The server would forget the monitors when xrandr, its only client then, disconnects.
    if (m_layout.monitors > 1)
        arguments << u"-noreset"_s;
    m_server.start(u"Xvfb"_s, arguments);
    if (!m_server.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!m_server.canReadLine() && !deadline.hasExpired())
        m_server.waitForReadyRead(100);
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty())
        return false;
    m_display = u":"_s + number;
    // Child processes inherit this, so xrandr, openbox, trayer and xprop below reach the new
    // server.
    qputenv("DISPLAY", m_display.toLatin1());
    const int monitorWidth = size.width();
    // Skipped for a single monitor. The second of two gets "1280/338x800/211+1280+0": 1280 * 254 /
    // 960 is 338 in whole millimetres, and the offset puts it right of the first.
    for (int i = 0; m_layout.monitors > 1 && i < m_layout.monitors; ++i) {
        // Sizes in millimetres for 96 dpi; "none": a monitor of its own without an output of its own.
        const QString geometry = u"%1/%2x%3/%4+%5+0"_s.arg(monitorWidth)
                                     .arg(monitorWidth * 254 / 960)
                                     .arg(size.height())
                                     .arg(size.height() * 254 / 960)
                                     .arg(i * monitorWidth);
        if (QProcess::execute(u"xrandr"_s, {u"--setmonitor"_s, u"monitor-%1"_s.arg(i), geometry, u"none"_s}) != 0)
            return false;
    }
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(u"openbox"_s, {});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    if (!m_layout.startsPanel) {
        // The window manager is up once it publishes a work area.
        while (!deadline.hasExpired() && workArea().isNull())
            QThread::msleep(100);
        return !workArea().isNull();
    }
    return startPanel();
}

bool SmallScreen::startPanel()
{
    if (m_panel.state() != QProcess::NotRunning)
        return true;
    m_panel.setStandardOutputFile(QProcess::nullDevice());
    m_panel.setStandardErrorFile(QProcess::nullDevice());
    m_panel.start(u"trayer"_s,
                  {u"--edge"_s, u"top"_s, u"--align"_s, m_layout.panelOnFirstMonitor ? u"left"_s : u"right"_s,
                   u"--widthtype"_s, u"request"_s, u"--height"_s, QString::number(panelHeight), u"--SetDockType"_s,
                   u"true"_s, u"--SetPartialStrut"_s, u"true"_s});
    if (!m_panel.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // A null rectangle has top 0, so a work area not yet published keeps the loop waiting just
        // like one without the strut.
        if (workArea().top() >= panelHeight)
            return true;
        QThread::msleep(100);
    }
    return false;
}

QRect SmallScreen::workArea() const
{
    const QList<int> area = numbers(XUser::output(u"xprop"_s, {u"-root"_s, u"_NET_WORKAREA"_s}));
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

QRect SmallScreen::frame(const QString& window) const
{
    const QList<int> extents = numbers(XUser::output(u"xprop"_s, {u"-id"_s, window, u"_NET_FRAME_EXTENTS"_s}));
    const QRect client = XUser::geometry(window);
    if (extents.size() < 4)
        return client;
    // The property lists left, right, top, bottom, but QMargins takes left, top, right, bottom,
    // hence the order 0, 2, 1, 3.
    return client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
}

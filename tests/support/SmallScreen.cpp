// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallScreen.h"

#include "XUser.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

using namespace Qt::Literals::StringLiterals;

namespace
{

QList<int> numbers(const QString& text)
{
    QList<int> found;
    const QString values = text.section(u'=', 1);
    for (const QString& part : values.split(u',', Qt::SkipEmptyParts))
        found.append(part.trimmed().toInt());
    return found;
}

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

SmallScreen::SmallScreen() : m_outerDisplay(qgetenv("DISPLAY")) {}

SmallScreen::~SmallScreen()
{
    end(m_panel);
    end(m_windowManager);
    end(m_server);
    qputenv("DISPLAY", m_outerDisplay);
}

bool SmallScreen::start()
{
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                               u"%1x%2x24"_s.arg(size.width()).arg(size.height()), u"-nolisten"_s, u"tcp"_s});
    if (!m_server.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(10000);
    while (!m_server.canReadLine() && !deadline.hasExpired())
        m_server.waitForReadyRead(100);
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty())
        return false;
    m_display = u":"_s + number;
    qputenv("DISPLAY", m_display.toLatin1());
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(u"openbox"_s, {});
    m_panel.setStandardOutputFile(QProcess::nullDevice());
    m_panel.setStandardErrorFile(QProcess::nullDevice());
    m_panel.start(u"trayer"_s,
                  {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s, u"--height"_s,
                   QString::number(panelHeight), u"--SetDockType"_s, u"true"_s, u"--SetPartialStrut"_s, u"true"_s});
    if (!m_windowManager.waitForStarted(5000) || !m_panel.waitForStarted(5000))
        return false;
    while (!deadline.hasExpired()) {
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
    return client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
}

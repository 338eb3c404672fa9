// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/XtermPeer.h"

using namespace Qt::Literals::StringLiterals;

XtermPeer::XtermPeer()
{
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

XtermPeer::~XtermPeer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool XtermPeer::start()
{
    m_process.start(u"/usr/bin/xterm"_s, {u"-e"_s, u"sleep"_s, u"600"_s});
    return m_process.waitForStarted(5000);
}

bool XtermPeer::activate()
{
    QProcess search;
    search.start(u"/usr/bin/xdotool"_s,
                 {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid())});
    if (!search.waitForFinished(10000))
        return false;
    const QString window = QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0);
    return !window.isEmpty() &&
           QProcess::execute(u"/usr/bin/xdotool"_s, {u"windowactivate"_s, u"--sync"_s, window}) == 0;
}

qint64 XtermPeer::pid() const
{
    return m_process.processId();
}

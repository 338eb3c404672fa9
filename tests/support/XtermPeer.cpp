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
        // The wait lets the process be reaped before m_process is destroyed.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool XtermPeer::start(const QStringList& command, const QStringList& options)
{
    // -e has to come after the options, since xterm takes everything behind it as the command to
    // run.
    m_process.start(u"/usr/bin/xterm"_s, options + QStringList{u"-e"_s} + command);
    return m_process.waitForStarted(5000);
}

quint32 XtermPeer::window()
{
    QProcess search;
    search.start(u"/usr/bin/xdotool"_s,
                 {u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid())});
    // With --sync the search itself waits for a window to appear; after ten seconds without one
    // the result is 0.
    if (!search.waitForFinished(10000))
        return 0;
    // Only the first id found counts. No output also ends as 0, which activate() treats as no
    // window.
    return QString::fromUtf8(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).value(0).toUInt();
}

bool XtermPeer::activate()
{
    const quint32 id = window();
    return id != 0 &&
           QProcess::execute(u"/usr/bin/xdotool"_s, {u"windowactivate"_s, u"--sync"_s, QString::number(id)}) == 0;
}

qint64 XtermPeer::pid() const
{
    return m_process.processId();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardPeer.h"

#include "Platform/pasteboard/Pasteboard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

// Keeps at most one child process as the owner of the X11 clipboard, either xclip or the test
// owner program. Starting either one ends the previous process first, and a recorded copy is
// replayed by turning its folder into arguments for the test owner. The reading helpers note the
// pasteboard's change count, start an owner, then poll until the count has risen and stayed put
// across a read.
ClipboardPeer::ClipboardPeer() = default;

ClipboardPeer::~ClipboardPeer()
{
    end();
}

bool ClipboardPeer::offer(const QByteArray& target, const QByteArray& data)
{
    end();
    const QString path = m_dir.filePath(u"offer"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return false;
    // Closing flushes the buffered bytes, so xclip finds the whole file when it opens it.
    file.close();
    QStringList arguments = {u"-quiet"_s, u"-selection"_s, u"clipboard"_s};
    if (!target.isEmpty())
        arguments << u"-t"_s << QString::fromUtf8(target);
    arguments << u"-i"_s << path;
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(u"/usr/bin/xclip"_s, arguments);
    return m_process.waitForStarted(5000);
}

bool ClipboardPeer::own(const QStringList& arguments)
{
    end();
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // An earlier offer() sent the output to the null device; the empty name brings back the pipe
    // that "ready" is read from.
    m_process.setStandardOutputFile({});
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start(QStringLiteral(CLIPNEST_SELECTION_OWNER), arguments);
    if (!m_process.waitForStarted(5000))
        return false;
    // Ten seconds is the limit for each wait, not for the whole loop. An owner that exits without
    // a full line ends the wait early.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    return m_process.readLine().trimmed() == "ready";
}

bool ClipboardPeer::replay(const QString& name, const QByteArray& from, const QByteArray& to)
{
    // Each line of "targets" is "FILE<TAB>TARGET", or "-<TAB>TARGET" for one listed but refused.
    const QString folder = QStringLiteral(CLIPNEST_RECORDED_DIR) + u'/' + name;
    QFile list(folder + u"/targets"_s);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    QStringList arguments;
    for (const QByteArray& line : list.readAll().split('\n')) {
        // Skips lines without a tab, such as the empty piece after the final newline.
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const QString file = QString::fromUtf8(line.first(tab));
        const QString target = QString::fromUtf8(line.sliced(tab + 1));
        if (file == u"-"_s) {
            arguments << u"-r"_s << target;
            continue;
        }
        QFile recorded(folder + u'/' + file);
        if (!recorded.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = recorded.readAll();
        if (!from.isEmpty())
            bytes.replace(from, to);
        // The replacement goes into a copy, so the recording itself stays unchanged.
        const QString copy = m_dir.filePath(u"replay-"_s + file);
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return false;
        arguments << u"-t"_s << target << u'@' + copy;
    }
    return own(arguments);
}

QByteArray ClipboardPeer::lastLine()
{
    // Drains the complete lines and keeps the newest: "a" then "b" gives "b", and a second call
    // with nothing new gives an empty array.
    QByteArray line;
    while (m_process.canReadLine())
        line = m_process.readLine().trimmed();
    return line;
}

QList<Platform::PasteboardItem> ClipboardPeer::offerTo(Platform::Pasteboard& pasteboard, const QByteArray& target,
                                                       const QByteArray& data)
{
    // Counted before the owner starts, so a change during its start is not missed.
    const qint64 before = pasteboard.changeCount();
    return readNewOwner(pasteboard, before, offer(target, data));
}

QList<Platform::PasteboardItem> ClipboardPeer::ownFor(Platform::Pasteboard& pasteboard, const QStringList& arguments)
{
    const qint64 before = pasteboard.changeCount();
    return readNewOwner(pasteboard, before, own(arguments));
}

QList<Platform::PasteboardItem> ClipboardPeer::readNewOwner(Platform::Pasteboard& pasteboard, qint64 before,
                                                            bool started)
{
    if (!started)
        return {};
    QElapsedTimer waited;
    waited.start();
    // The loop runs meanwhile: a read of this process's own clipboard needs it.
    while (waited.elapsed() < 5000) {
        if (const qint64 seen = pasteboard.changeCount(); seen > before) {
            QList<Platform::PasteboardItem> items = pasteboard.items();
            // The old owner's end and the new one's start are two changes: a read between them would be
            // superseded by the second as soon as it arrives.
            QTest::qWait(100);
            // With a count of 5 at the read and 6 after the pause, the items are dropped and the
            // loop reads again, since 6 is still above `before`.
            if (!items.isEmpty() && pasteboard.changeCount() == seen)
                return items;
            continue;
        }
        QTest::qWait(20);
    }
    return {};
}

bool ClipboardPeer::hasExited() const
{
    // Also true before anything was started.
    return m_process.state() == QProcess::NotRunning;
}

qint64 ClipboardPeer::pid() const
{
    return m_process.processId();
}

void ClipboardPeer::stop()
{
    // The pid is 0 when nothing runs, and kill() with 0 would signal the test's own process group.
    if (pid() > 0 && ::kill(static_cast<pid_t>(pid()), SIGSTOP) == 0)
        m_stopped = true;
}

void ClipboardPeer::resume()
{
    if (m_stopped && pid() > 0)
        ::kill(static_cast<pid_t>(pid()), SIGCONT);
    m_stopped = false;
}

void ClipboardPeer::end()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    resume();
    m_process.kill();
    // Waits for the exit because a QProcess that is still running refuses a new start().
    m_process.waitForFinished(5000);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

/// One figure of /proc/PID/smaps_rollup in megabytes, -1 when unreadable: "Rss" counts every shared library page
/// the process touched, "Private_Dirty" only the memory that is the program's own.
inline double processMemoryMegabytes(qint64 pid, const QByteArray& field)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

/// A process's memory four ways, in megabytes. VmRSS counts clean file pages too, which the kernel drops at no
/// cost; Pss shares each page among the processes that map it; Private is what no other process maps; Anonymous
/// is what only swap could take back, the memory the system really pays for.
struct ProcessMemory
{
    double vmRss = -1;
    double pss = -1;
    double privateMemory = -1;
    double anonymous = -1;

    static ProcessMemory of(qint64 pid)
    {
        ProcessMemory memory;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    memory.vmRss = line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
            }
        }
        memory.pss = processMemoryMegabytes(pid, "Pss");
        const double clean = processMemoryMegabytes(pid, "Private_Clean");
        const double dirty = processMemoryMegabytes(pid, "Private_Dirty");
        memory.privateMemory = clean < 0 || dirty < 0 ? -1 : clean + dirty;
        memory.anonymous = processMemoryMegabytes(pid, "Anonymous");
        return memory;
    }
};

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

/// A small tmpfs mounted over a folder for one test, and unmounted with it.
class SmallDisk
{
public:
    explicit SmallDisk(const QString& path) : m_path(path)
    {
        QDir().mkpath(path);
        // The exit code is negative when mount cannot be started or crashes, so anything but 0
        // leaves m_isMounted false, and `path` is then an ordinary folder without the 4 MiB limit.
        m_isMounted = QProcess::execute(QStringLiteral("mount"),
                                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                         QStringLiteral("size=4m"), QStringLiteral("tmpfs"), path}) == 0;
    }
    ~SmallDisk()
    {
        // Only a mount made here is undone. With -l the folder is detached even while files on it
        // are still open.
        if (m_isMounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_path});
    }
    bool isMounted() const { return m_isMounted; }
    /// Writes a file until the disk has no room left.
    void fill() const
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(64 << 10, 'f');
        // Flushing each 64 KiB block gets it past QFile's buffer, so a full disk ends the loop
        // after 64 blocks at most.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        // A block can fail with less than 64 KiB free, so a smaller write goes after the rest.
        filler.write(QByteArray(4096, 'f'));
        filler.flush();
    }
    void makeRoom() const { QFile::remove(m_path + QStringLiteral("/filler")); }
    void setReadOnly(bool readOnly) const
    {
        QProcess::execute(
            QStringLiteral("mount"),
            {QStringLiteral("-o"), readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw"), m_path});
    }

private:
    QString m_path;
    bool m_isMounted = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopEntryIndex.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// The null stamp equals itself, so a folder that stays missing causes no new scan.
QDateTime stampOf(const QString& dir)
{
    // A folder that does not exist has no stamp, so its appearing counts as a change.
    const QFileInfo info(dir);
    return info.exists() ? info.lastModified() : QDateTime();
}

} // namespace

DesktopEntryIndex::DesktopEntryIndex(QStringList applicationDirs) : m_dirs(std::move(applicationDirs)) {}

// The caller holds m_mutex: this rewrites the stamps and entries that the lookups share, and the
// mutex is not recursive, so it is not taken again here.
void DesktopEntryIndex::refreshLocked()
{
    QList<QDateTime> stamps;
    for (const QString& dir : std::as_const(m_dirs))
        stamps.append(stampOf(dir));
    // An empty stamp list means nothing was scanned yet, so the first lookup does the reading.
    if (!m_stamps.isEmpty() && stamps == m_stamps)
        return;
    // These stamps were taken before the scan, so a folder that changes during it differs at the
    // next lookup and is read again.
    m_stamps = stamps;
    m_entries.clear();
    QSet<QString> seen;
    for (const QString& dir : std::as_const(m_dirs)) {
        QDirIterator files(dir, {u"*.desktop"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString id = DesktopEntry::idOf(path, {dir});
            if (seen.contains(id))
                continue;
            // Marked before reading, so an entry that read() rejects, such as a hidden one in the
            // user's folder, still hides the same id in later folders.
            seen.insert(id);
            if (auto entry = DesktopEntry::read(path, id))
                m_entries.append(std::move(*entry));
        }
    }
}

std::optional<DesktopEntry> DesktopEntryIndex::entry(const QString& id)
{
    std::lock_guard lock(m_mutex);
    refreshLocked();
    for (const DesktopEntry& entry : std::as_const(m_entries)) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForWindowClass(const QString& wmClass)
{
    if (wmClass.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    refreshLocked();
    // A full pass of its own, so an exact StartupWMClass in a late entry wins over a matching id
    // in an early one.
    for (const DesktopEntry& entry : std::as_const(m_entries)) {
        if (entry.startupWmClass == wmClass)
            return entry;
    }
    for (const DesktopEntry& entry : std::as_const(m_entries)) {
        if (entry.id.compare(wmClass, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::entryForExecutable(const QString& executable)
{
    // An empty path would otherwise match an entry whose own executable is empty.
    if (executable.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    refreshLocked();
    for (const DesktopEntry& entry : std::as_const(m_entries)) {
        if (entry.executable == executable)
            return entry;
    }
    return std::nullopt;
}

} // namespace Platform

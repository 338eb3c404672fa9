// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/workspace/DesktopEntry.h"

#include <QDateTime>
#include <QHash>
#include <QList>

#include <mutex>

namespace Platform
{

/// The application entries of some applications folders, read once and read again when a folder changes.
/// An id found in an earlier folder hides the same id in later ones, as the desktop menu does. Thread-safe.
class DesktopEntryIndex
{
public:
    explicit DesktopEntryIndex(QStringList applicationDirs = DesktopEntry::defaultApplicationDirs());

    const QStringList& applicationDirs() const { return m_dirs; }

    std::optional<DesktopEntry> entry(const QString& id);
    /// The entry whose StartupWMClass is `wmClass`, or failing that whose id is `wmClass` in any letter case.
    std::optional<DesktopEntry> entryForWindowClass(const QString& wmClass);
    /// The entry whose Exec runs the canonical `executable`.
    std::optional<DesktopEntry> entryForExecutable(const QString& executable);

private:
    void refreshLocked();

    QStringList m_dirs;
    std::mutex m_mutex;
    QList<QDateTime> m_stamps;
    QList<DesktopEntry> m_entries;
};

} // namespace Platform

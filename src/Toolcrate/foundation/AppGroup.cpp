// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppGroup.h"

#include "Platform/base/Paths.h"
#include "Snugstore/Storage.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

// Derives a shared folder, a settings suite and a disk object store from one identifier. storage()
// takes its base directory from containerURL(), which makes the folder if needed. Nothing is kept
// between calls, so each one works its result out again.
AppGroup AppGroup::fromTeam(const QString& teamId, const QString& name)
{
    return AppGroup(teamId + u".group."_s + name);
}

std::optional<QString> AppGroup::containerURL() const
{
    // The identifier becomes a single path component: "T1.group.Notes" passes, while "../x" or
    // "a/b" would land elsewhere and gives no folder.
    if (m_identifier.isEmpty() || m_identifier.contains(u'/') || m_identifier.startsWith(u'.'))
        return std::nullopt;
    const QString ownData = Platform::Paths::dataDir();
    if (ownData.isEmpty())
        return std::nullopt;
    // absolutePath() drops the last component, so data folder /data/App and identifier
    // T1.group.Notes give /data/T1.group.Notes.
    const QString folder = Platform::Paths::ensureDir(QFileInfo(ownData).absolutePath() + u'/' + m_identifier);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<UserDefaults> AppGroup::userDefaults() const
{
    return UserDefaults::suite(m_identifier);
}

std::unique_ptr<Snugstore::Storage> AppGroup::storage(const QString& folder) const
{
    Snugstore::Options options;
    options.directoryUrl = containerURL();
    options.folder = folder;
    auto storage = Snugstore::Storage::make(options);
    // An absent store is how callers learn that it cannot be made; the reason is of no use to them.
    if (!storage)
        return nullptr;
    return std::move(*storage);
}

} // namespace Toolcrate

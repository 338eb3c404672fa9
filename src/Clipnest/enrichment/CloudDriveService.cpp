// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudDriveService.h"

#include "Platform/base/Log.h"
#include "Platform/cloud/CloudAccount.h"
#include "Snugstore/Storage.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Clipnest
{

// Opens the synced picture store and hands out a pointer to it. `setup` asks the account for its
// folder and sets the store under the mutex; `storage` reads it under the same mutex and gives
// null until then. `hasSyncFolder` asks the account afresh.
CloudDriveService::CloudDriveService() : CloudDriveService(&Platform::CloudAccount::folder) {}

CloudDriveService::CloudDriveService(AccountFolder accountFolder) : m_accountFolder(std::move(accountFolder)) {}

CloudDriveService::~CloudDriveService() = default;

void CloudDriveService::setup()
{
    const std::optional<QString> folder = m_accountFolder();
    std::lock_guard lock(m_mutex);
    // The flag is still unset on this way out, so a later call can succeed once the folder exists.
    if (m_isSetUp || !folder || folder->isEmpty() || !QDir(*folder).exists())
        return;
    // From here on the one attempt is spent: neither a link nor a failed open is tried again.
    m_isSetUp = true;
    // Whoever writes into the shared folder could point this name elsewhere, and clearing the history empties
    // the picture folder of every file it does not know.
    if (const QFileInfo images(*folder + u"/Images"_s); images.isSymLink()) {
        qCWarning(Platform::Log::enrichment).noquote()
            << "Clip pictures stay in the local folder:" << images.filePath() << "is a symbolic link";
        return;
    }
    Snugstore::Options options;
    options.directoryUrl = *folder;
    options.folder = u"Images"_s;
    if (auto storage = Snugstore::Storage::make(options))
        m_storage = std::move(*storage);
}

bool CloudDriveService::hasSyncFolder() const
{
    const std::optional<QString> folder = m_accountFolder();
    return folder && !folder->isEmpty();
}

Snugstore::Storage* CloudDriveService::storage() const
{
    std::lock_guard lock(m_mutex);
    return m_storage.get();
}

} // namespace Clipnest

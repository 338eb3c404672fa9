// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

/// Owns the synced copy of the image folder: an "Images" folder inside the folder the user chose for syncing.
/// Without a chosen folder there is "no account" and images stay local. Opened once at launch; safe to ask from
/// any thread.
class CloudDriveService : public Platform::ServiceSlot<CloudDriveService>
{
public:
    /// The synced folder the user chose, or none.
    using AccountFolder = std::function<std::optional<QString>()>;

    CloudDriveService();
    explicit CloudDriveService(AccountFolder accountFolder);
    ~CloudDriveService();

    /// Opens the image folder when there is an account; a failure leaves it closed. Later calls change nothing.
    void setup();
    /// Whether a synced folder is chosen now.
    bool hasSyncFolder() const;
    /// The synced image folder, once `setup` has opened it.
    Snugstore::Storage* storage() const;

private:
    AccountFolder m_accountFolder;
    mutable std::mutex m_mutex;
    bool m_isSetUp = false;
    std::unique_ptr<Snugstore::Storage> m_storage;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace Platform
{

class Store;

/// The mirror of a store's records in a folder the user chooses (a synced folder, for example). This is the
/// switch only: a store opened with sync on carries a mirror, one opened with sync off carries none; the
/// transport of records to and from the folder comes later. Lives with its store.
class CloudMirror
{
public:
    enum class AccountStatus
    {
        noAccount,
        available,
    };

    CloudMirror(std::shared_ptr<Store> store, QString containerIdentifier, QString folder = {});

    QString containerIdentifier() const { return m_containerIdentifier; }
    QString folder() const { return m_folder; }
    /// "No account" until a mirror folder that exists has been set.
    AccountStatus accountStatus() const;
    const std::shared_ptr<Store>& store() const { return m_store; }

private:
    std::shared_ptr<Store> m_store;
    QString m_containerIdentifier;
    QString m_folder;
};

} // namespace Platform

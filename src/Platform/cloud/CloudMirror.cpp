// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudMirror.h"

#include <QFileInfo>

namespace Platform
{

CloudMirror::CloudMirror(std::shared_ptr<Store> store, QString containerIdentifier, QString folder)
    : m_store(std::move(store)), m_containerIdentifier(std::move(containerIdentifier)), m_folder(std::move(folder))
{}

CloudMirror::AccountStatus CloudMirror::accountStatus() const
{
    return !m_folder.isEmpty() && QFileInfo(m_folder).isDir() ? AccountStatus::available : AccountStatus::noAccount;
}

} // namespace Platform

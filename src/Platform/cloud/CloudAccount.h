// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace Platform
{

/// The account behind synced files: a folder the user chose (a folder another program keeps in sync, for
/// example). Without a chosen folder that exists there is no account. The choice is kept in the setting
/// "Cloud.folder" of "cloud.ini" in the config folder; safe to use from any thread.
namespace CloudAccount
{

/// The chosen folder when it is set and exists.
std::optional<QString> folder();
/// Chooses the folder; an empty text forgets the choice.
void setFolder(const QString& folder);

} // namespace CloudAccount

} // namespace Platform

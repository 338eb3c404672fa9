// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/Keychain.h"

/// What the module "clipnest-keychain" offers: items of the Secret Service through libsecret, loaded with the
/// first keychain call.
namespace Toolcrate::KeychainModule
{

inline constexpr auto name = QStringView(u"clipnest-keychain");

struct Item
{
    QString service;
    QString account;
    std::optional<QString> accessGroup;
};

using Read = tl::expected<QByteArray, Keychain::KeychainError>(const Item& item);
using Write = tl::expected<void, Keychain::KeychainError>(const Item& item, const QByteArray& data);
inline constexpr const char* readSymbol = "clipnest_keychain_read";
inline constexpr const char* writeSymbol = "clipnest_keychain_write";

} // namespace Toolcrate::KeychainModule

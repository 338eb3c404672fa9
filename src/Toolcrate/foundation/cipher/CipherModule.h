// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/Crypto.h"

/// What the module "clipnest-cipher" offers: AES-GCM over OpenSSL's libcrypto, loaded with the first encryption
/// or decryption. The key is already 16, 24 or 32 bytes, a ciphertext at least a nonce and a tag long.
namespace Toolcrate::CipherModule
{

inline constexpr auto name = QStringView(u"clipnest-cipher");
inline constexpr int nonceLength = 12;
inline constexpr int tagLength = 16;

using Transform = tl::expected<QByteArray, Crypto::Error>(const QByteArray& input, const QByteArray& key);
inline constexpr const char* encryptSymbol = "clipnest_cipher_encrypt";
inline constexpr const char* decryptSymbol = "clipnest_cipher_decrypt";

} // namespace Toolcrate::CipherModule

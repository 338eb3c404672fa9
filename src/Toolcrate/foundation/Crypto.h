// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <tl/expected.hpp>

namespace Toolcrate
{

/// Symmetric encryption of byte buffers and upper-case hexadecimal digests, over OpenSSL's libcrypto.
/// A key string becomes a key through its first 32 UTF-8 bytes; 16, 24 or 32 bytes give AES-128, -192 or -256.
/// The encrypted form is the nonce (12 bytes), the ciphertext and the tag (16 bytes), without additional data.
/// Every function is pure and may run on any thread.
namespace Crypto
{

enum class Error
{
    unusableKey,
    /// Shorter than a nonce and a tag.
    notSealed,
    /// The tag does not match: a wrong key, or altered bytes.
    authenticationFailed,
    cipherFailed,
};

[[nodiscard]] tl::expected<QByteArray, Error> encrypt(const QByteArray& plaintext, const QString& key);
/// Decrypts the encrypted form; altered or foreign bytes are an error, never handed back as if they were the plaintext.
[[nodiscard]] tl::expected<QByteArray, Error> decrypt(const QByteArray& sealed, const QString& key);

QString md5(const QByteArray& bytes);
QString sha1(const QByteArray& bytes);
QString sha256(const QByteArray& bytes);
QString sha384(const QByteArray& bytes);
QString sha512(const QByteArray& bytes);
/// The bytes themselves as upper-case hexadecimal text.
QString hexText(const QByteArray& bytes);

} // namespace Crypto

} // namespace Toolcrate

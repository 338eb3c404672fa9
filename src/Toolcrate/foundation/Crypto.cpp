// SPDX-License-Identifier: GPL-3.0-or-later
#include "Crypto.h"

#include "Platform/base/EngineModule.h"
#include "Toolcrate/foundation/cipher/CipherModule.h"

#include <QCryptographicHash>

#include <optional>

namespace Toolcrate::Crypto
{

namespace
{

/// The digest as upper-case hexadecimal text.
QString hexDigest(QCryptographicHash::Algorithm algorithm, const QByteArray& bytes)
{
    return hexText(QCryptographicHash::hash(bytes, algorithm));
}

/// Only the key's length decides here, so a bad key or a short box is told without loading the cipher.
std::optional<QByteArray> keyBytes(const QString& text)
{
    // Lengths are counted in UTF-8 bytes, not characters, and anything past 32 is cut off. Forty
    // ASCII letters become a 32-byte key, twenty are refused, and sixteen characters of which one
    // is "é" make 17 bytes and are refused too.
    QByteArray bytes = text.toUtf8().left(32);
    if (bytes.size() != 16 && bytes.size() != 24 && bytes.size() != 32)
        return std::nullopt;
    return bytes;
}

// Both directions share this path, since the module's two functions have the same signature and
// differ only in symbol name. A null function pointer becomes cipherFailed, so callers get an
// error value instead of a call through null.
tl::expected<QByteArray, Error> transform(const char* symbol, const QByteArray& input, const QByteArray& key)
{
    auto* run = Platform::EngineModule::function<CipherModule::Transform>(CipherModule::name.toString(), symbol);
    if (!run)
        return tl::make_unexpected(Error::cipherFailed);
    return run(input, key);
}

} // namespace

tl::expected<QByteArray, Error> encrypt(const QByteArray& plaintext, const QString& keyText)
{
    const std::optional<QByteArray> key = keyBytes(keyText);
    if (!key)
        return tl::make_unexpected(Error::unusableKey);
    return transform(CipherModule::encryptSymbol, plaintext, *key);
}

tl::expected<QByteArray, Error> decrypt(const QByteArray& sealed, const QString& keyText)
{
    const std::optional<QByteArray> key = keyBytes(keyText);
    if (!key)
        return tl::make_unexpected(Error::unusableKey);
    // The key is checked first, so a bad key with a short box reports unusableKey. A box of
    // exactly nonce plus tag length passes, as it can hold an empty plaintext; whether the tag
    // matches is not decided here.
    if (sealed.size() < CipherModule::nonceLength + CipherModule::tagLength)
        return tl::make_unexpected(Error::notSealed);
    return transform(CipherModule::decryptSymbol, sealed, *key);
}

// The 16 digest bytes come out as 32 characters. Empty input still has a digest, so the result is
// not empty.
QString md5(const QByteArray& bytes)
{
    return hexDigest(QCryptographicHash::Md5, bytes);
}

QString sha1(const QByteArray& bytes)
{
    return hexDigest(QCryptographicHash::Sha1, bytes);
}

QString sha256(const QByteArray& bytes)
{
    return hexDigest(QCryptographicHash::Sha256, bytes);
}

QString sha384(const QByteArray& bytes)
{
    return hexDigest(QCryptographicHash::Sha384, bytes);
}

QString sha512(const QByteArray& bytes)
{
    return hexDigest(QCryptographicHash::Sha512, bytes);
}

// Each byte gives two digits with the leading zero kept, so 0x0f becomes "0F". toHex() writes
// lower case, hence the conversion; empty input gives empty text.
QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace Toolcrate::Crypto

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Crypto.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace Toolcrate::Crypto
{

namespace
{

constexpr int nonceLength = 12;
constexpr int tagLength = 16;

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct Key
{
    QByteArray bytes;
    const EVP_CIPHER* cipher = nullptr;
};

std::optional<Key> makeKey(const QString& text)
{
    Key key{text.toUtf8().left(32), nullptr};
    switch (key.bytes.size()) {
    case 16:
        key.cipher = EVP_aes_128_gcm();
        break;
    case 24:
        key.cipher = EVP_aes_192_gcm();
        break;
    case 32:
        key.cipher = EVP_aes_256_gcm();
        break;
    default:
        return std::nullopt;
    }
    return key;
}

const unsigned char* bytesOf(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

unsigned char* bytesOf(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

QString hexDigest(const EVP_MD* md, const QByteArray& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, md, nullptr);
    return hexText(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)));
}

} // namespace

tl::expected<QByteArray, Error> encrypt(const QByteArray& plaintext, const QString& keyText)
{
    const std::optional<Key> key = makeKey(keyText);
    if (!key)
        return tl::make_unexpected(Error::unusableKey);

    QByteArray sealed(nonceLength + plaintext.size() + tagLength, Qt::Uninitialized);
    if (RAND_bytes(bytesOf(sealed), nonceLength) != 1)
        return tl::make_unexpected(Error::cipherFailed);

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), key->cipher, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key->bytes), bytesOf(sealed)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytesOf(sealed) + nonceLength, &written, bytesOf(plaintext),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytesOf(sealed) + nonceLength + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength,
                            bytesOf(sealed) + nonceLength + plaintext.size()) != 1)
        return tl::make_unexpected(Error::cipherFailed);
    return sealed;
}

tl::expected<QByteArray, Error> decrypt(const QByteArray& sealed, const QString& keyText)
{
    const std::optional<Key> key = makeKey(keyText);
    if (!key)
        return tl::make_unexpected(Error::unusableKey);
    if (sealed.size() < nonceLength + tagLength)
        return tl::make_unexpected(Error::notSealed);

    const qsizetype cipherLength = sealed.size() - nonceLength - tagLength;
    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    QByteArray tag = sealed.right(tagLength);

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), key->cipher, nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key->bytes), bytesOf(sealed)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plaintext), &written, bytesOf(sealed) + nonceLength,
                          static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, bytesOf(tag)) != 1)
        return tl::make_unexpected(Error::cipherFailed);
    if (EVP_DecryptFinal_ex(context.get(), bytesOf(plaintext) + written, &finalWritten) != 1)
        return tl::make_unexpected(Error::authenticationFailed);
    return plaintext;
}

QString md5(const QByteArray& bytes)
{
    return hexDigest(EVP_md5(), bytes);
}

QString sha1(const QByteArray& bytes)
{
    return hexDigest(EVP_sha1(), bytes);
}

QString sha256(const QByteArray& bytes)
{
    return hexDigest(EVP_sha256(), bytes);
}

QString sha384(const QByteArray& bytes)
{
    return hexDigest(EVP_sha384(), bytes);
}

QString sha512(const QByteArray& bytes)
{
    return hexDigest(EVP_sha512(), bytes);
}

QString hexText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace Toolcrate::Crypto

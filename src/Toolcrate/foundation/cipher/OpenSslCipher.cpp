// SPDX-License-Identifier: GPL-3.0-or-later
// The cipher of the module "clipnest-cipher".
#include "Toolcrate/foundation/cipher/CipherModule.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>

using Toolcrate::CipherModule::nonceLength;
using Toolcrate::CipherModule::tagLength;
using Toolcrate::Crypto::Error;

namespace
{

// Encrypts and decrypts byte arrays with AES-GCM through OpenSSL's EVP interface, behind two
// C-linkage entry points that share the helpers here. Both use one layout, nonce, ciphertext, tag,
// so 5 bytes of plaintext seal to 12 + 5 + 16 = 33 bytes. Each call makes its own context, runs
// the OpenSSL steps as one short-circuiting chain and frees the context on every return through
// its unique_ptr.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytesOf(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

// data() detaches a shared array first, so writing through this pointer cannot change another
// copy.
unsigned char* bytesOf(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}

// The key size alone picks the AES variant; the default branch serves 32 bytes and relies on the
// caller having ruled out other sizes.
const EVP_CIPHER* cipherFor(const QByteArray& key)
{
    switch (key.size()) {
    case 16:
        return EVP_aes_128_gcm();
    case 24:
        return EVP_aes_192_gcm();
    default:
        return EVP_aes_256_gcm();
    }
}

} // namespace

extern "C" tl::expected<QByteArray, Error> clipnest_cipher_encrypt(const QByteArray& plaintext, const QByteArray& key)
{
    QByteArray sealed(nonceLength + plaintext.size() + tagLength, Qt::Uninitialized);
    if (RAND_bytes(bytesOf(sealed), nonceLength) != 1)
        return tl::make_unexpected(Error::cipherFailed);

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The order matters: the cipher comes before the nonce length, the length before key and
    // nonce, and the tag can be fetched only after the final step. For 5 bytes of plaintext the
    // ciphertext starts at offset 12 and the tag at offset 17.
    if (!context || EVP_EncryptInit_ex(context.get(), cipherFor(key), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytesOf(sealed) + nonceLength, &written, bytesOf(plaintext),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytesOf(sealed) + nonceLength + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength,
                            bytesOf(sealed) + nonceLength + plaintext.size()) != 1)
        return tl::make_unexpected(Error::cipherFailed);
    return sealed;
}

extern "C" tl::expected<QByteArray, Error> clipnest_cipher_decrypt(const QByteArray& sealed, const QByteArray& key)
{
    // Relies on an input of at least 28 bytes, since a shorter one would make this negative;
    // exactly 28 gives an empty plaintext.
    const qsizetype cipherLength = sealed.size() - nonceLength - tagLength;
    QByteArray plaintext(cipherLength, Qt::Uninitialized);
    QByteArray tag = sealed.right(tagLength);

    CipherContext context(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_DecryptInit_ex(context.get(), cipherFor(key), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) != 1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytesOf(key), bytesOf(sealed)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytesOf(plaintext), &written, bytesOf(sealed) + nonceLength,
                          static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, bytesOf(tag)) != 1)
        return tl::make_unexpected(Error::cipherFailed);
    // Only this step compares the tag, so a mismatch gets its own error and the bytes already
    // decrypted are dropped instead of returned.
    if (EVP_DecryptFinal_ex(context.get(), bytesOf(plaintext) + written, &finalWritten) != 1)
        return tl::make_unexpected(Error::authenticationFailed);
    return plaintext;
}

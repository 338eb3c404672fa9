// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keychain.h"

#include "Platform/base/EngineModule.h"
#include "Toolcrate/foundation/keychain/KeychainModule.h"

namespace Toolcrate
{

namespace
{

// Reads and writes secrets through functions looked up by symbol in a separate keychain module.
// Each call looks up its function first and returns the unavailable error when there is none;
// otherwise it passes the service, key and access group along and returns the module's result
// unchanged.
template <typename Function> Function* moduleFunction(const char* symbol)
{
    return Platform::EngineModule::function<Function>(KeychainModule::name.toString(), symbol);
}

Keychain::KeychainError unavailable()
{
    return {Keychain::KeychainError::Code::unavailable, QStringLiteral("The secret service library is missing")};
}

} // namespace

tl::expected<QByteArray, Keychain::KeychainError> Keychain::data(const QString& key) const
{
    // Read and readSymbol belong together: the type decides how the function found under that name
    // is called.
    auto* read = moduleFunction<KeychainModule::Read>(KeychainModule::readSymbol);
    if (!read)
        return tl::make_unexpected(unavailable());
    return read({m_service, key, m_accessGroup});
}

tl::expected<void, Keychain::KeychainError> Keychain::setData(const QByteArray& data, const QString& key) const
{
    auto* write = moduleFunction<KeychainModule::Write>(KeychainModule::writeSymbol);
    if (!write)
        return tl::make_unexpected(unavailable());
    return write({m_service, key, m_accessGroup}, data);
}

} // namespace Toolcrate

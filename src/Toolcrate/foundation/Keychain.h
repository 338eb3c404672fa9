// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <tl/expected.hpp>

namespace Toolcrate
{

/// Small secrets and JSON values kept in the desktop's secret service (the Secret Service over D-Bus, such as
/// GNOME Keyring or KeePassXC), one item per key, scoped by a service name and optionally by an access group.
/// There is no fallback to a file: without a secret service every call fails. The service's library is loaded
/// with the first call, not at start. Blocking; call it off the main thread where a prompt may come up.
class Keychain
{
public:
    struct KeychainError
    {
        enum class Code
        {
            itemNotFound,
            /// No secret service answers, or it refused (a locked collection whose unlock was dismissed ...).
            unavailable,
            encoding,
            decoding,
        };
        Code code;
        QString message;
    };

    explicit Keychain(QString service, std::optional<QString> accessGroup = std::nullopt)
        : m_service(std::move(service)), m_accessGroup(std::move(accessGroup))
    {}

    const QString& service() const { return m_service; }
    const std::optional<QString>& accessGroup() const { return m_accessGroup; }

    /// Without an access group the lookup takes an item of any group.
    [[nodiscard]] tl::expected<QByteArray, KeychainError> data(const QString& key) const;
    /// Replaces the key's bytes, or makes its item.
    [[nodiscard]] tl::expected<void, KeychainError> setData(const QByteArray& data, const QString& key) const;

    /// The key's bytes decoded as JSON into T (which converts from nlohmann::json).
    template <typename T> [[nodiscard]] tl::expected<T, KeychainError> value(const QString& key) const
    {
        tl::expected<QByteArray, KeychainError> bytes = data(key);
        if (!bytes)
            return tl::make_unexpected(bytes.error());
        const auto json = nlohmann::json::parse(bytes->cbegin(), bytes->cend(), nullptr, false);
        if (json.is_discarded())
            return tl::make_unexpected(KeychainError{KeychainError::Code::decoding, QStringLiteral("not JSON")});
        try {
            return json.template get<T>();
        } catch (const std::exception& error) {
            return tl::make_unexpected(KeychainError{KeychainError::Code::decoding, QString::fromUtf8(error.what())});
        }
    }

    /// Stores the value's JSON; a value that cannot be written as JSON stores nothing.
    template <typename T>
    [[nodiscard]] tl::expected<void, KeychainError> setValue(const T& value, const QString& key) const
    {
        QByteArray bytes;
        try {
            bytes = QByteArray::fromStdString(nlohmann::json(value).dump());
        } catch (const std::exception& error) {
            return tl::make_unexpected(KeychainError{KeychainError::Code::encoding, QString::fromUtf8(error.what())});
        }
        return setData(bytes, key);
    }

private:
    QString m_service;
    std::optional<QString> m_accessGroup;
};

} // namespace Toolcrate

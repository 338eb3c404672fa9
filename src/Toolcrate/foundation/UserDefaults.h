// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace Toolcrate
{

/// A user-defaults store: one INI file of keys and values under the config folder, reached through QSettings.
/// A light handle on the file's path; every QSettings of the process on one file shares its state, so handles
/// may be copied and used from any thread.
class UserDefaults
{
public:
    explicit UserDefaults(QString filePath);

    /// The program's own store, "com.quietmill42.Clipnest.conf" in the config folder.
    static UserDefaults standard();
    /// The store of a named suite, "<name>.conf" in the config folder; none for an empty or path-like name or
    /// when the folder cannot be made.
    static std::optional<UserDefaults> suite(const QString& name);

    /// The stored value, or an invalid QVariant when the key holds none.
    QVariant object(const QString& key) const;
    void set(const QString& key, const QVariant& value) const;
    void remove(const QString& key) const;

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
};

/// How a value of type T is read from and written to a store. An INI file gives numbers and Booleans back as
/// text once it has been read from disk, so those convert from text too; anything else must have its own type.
template <typename T> struct DefaultsValue;

template <> struct DefaultsValue<bool>
{
    static std::optional<bool> from(const QVariant& value);
    static QVariant to(bool value) { return value; }
};
template <> struct DefaultsValue<int>
{
    static std::optional<int> from(const QVariant& value);
    static QVariant to(int value) { return value; }
};
template <> struct DefaultsValue<qint64>
{
    static std::optional<qint64> from(const QVariant& value);
    static QVariant to(qint64 value) { return value; }
};
template <> struct DefaultsValue<double>
{
    static std::optional<double> from(const QVariant& value);
    static QVariant to(double value) { return value; }
};
template <> struct DefaultsValue<QString>
{
    static std::optional<QString> from(const QVariant& value);
    static QVariant to(const QString& value) { return value; }
};
template <> struct DefaultsValue<QByteArray>
{
    static std::optional<QByteArray> from(const QVariant& value);
    static QVariant to(const QByteArray& value) { return value; }
};
template <> struct DefaultsValue<QDateTime>
{
    static std::optional<QDateTime> from(const QVariant& value);
    static QVariant to(const QDateTime& value);
};

/// Reads `key` of `store` as a T: the stored value when it converts, else none. Writes nothing.
template <typename T> std::optional<T> readDefault(const UserDefaults& store, const QString& key)
{
    const QVariant stored = store.object(key);
    if (!stored.isValid())
        return std::nullopt;
    return DefaultsValue<T>::from(stored);
}

} // namespace Toolcrate

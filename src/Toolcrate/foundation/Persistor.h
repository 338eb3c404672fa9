// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Snugstore/Storage.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace Toolcrate
{

class AppGroup;

/// A registry of in-memory values that outlive a restart: each item is restored from a disk object store the
/// moment it is registered, and every item is written back when the application is about to quit (or on
/// `saveAll`). A value that was cleared has its file removed, so it does not come back after a restart.
/// Without a store nothing is registered, restored or written. Main thread; owns its store.
class Persistor : public QObject
{
    Q_OBJECT

public:
    /// What an item hands over to be written.
    struct Saved
    {
        enum class Kind
        {
            nothing, ///< leave the file as it is
            cleared, ///< the value is gone: remove the file
            bytes,
        };
        static Saved nothing() { return {Kind::nothing, {}}; }
        static Saved cleared() { return {Kind::cleared, {}}; }
        static Saved of(QByteArray data) { return {Kind::bytes, std::move(data)}; }
        Kind kind;
        QByteArray data;
    };

    struct Item
    {
        /// An item that saves nothing and ignores what was saved.
        explicit Item(QString itemKey)
            : key(std::move(itemKey)), toData([] { return Saved::nothing(); }), fromData([](const QByteArray&) {})
        {}
        Item(QString itemKey, std::function<Saved()> save, std::function<void(const QByteArray&)> restore)
            : key(std::move(itemKey)), toData(std::move(save)), fromData(std::move(restore))
        {}

        /// A value kept as its JSON: no value clears the file, and a file that does not decode restores as no
        /// value. T converts to and from nlohmann::json.
        template <typename T>
        static Item value(QString key, std::function<std::optional<T>()> get, std::function<void(std::optional<T>)> set)
        {
            return Item(
                std::move(key),
                [get = std::move(get)] {
                    const std::optional<T> value = get();
                    if (!value)
                        return Saved::cleared();
                    try {
                        return Saved::of(QByteArray::fromStdString(nlohmann::json(*value).dump()));
                    } catch (const std::exception&) {
                        // What cannot be written now leaves the last good file in place.
                        return Saved::nothing();
                    }
                },
                [set = std::move(set)](const QByteArray& bytes) {
                    const auto json = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
                    std::optional<T> value;
                    try {
                        if (!json.is_discarded())
                            value.emplace(json.template get<T>());
                    } catch (const std::exception&) {
                        value.reset();
                    }
                    set(std::move(value));
                });
        }

        QString key;
        std::function<Saved()> toData;
        std::function<void(const QByteArray&)> fromData;
    };

    /// Over a store made from the options; null when it cannot be made.
    explicit Persistor(const Snugstore::Options& options, QObject* parent = nullptr);
    /// Over a store in `folder` of the application group's shared folder.
    Persistor(const QString& folder, const AppGroup& appGroup, QObject* parent = nullptr);
    Persistor(std::unique_ptr<Snugstore::Storage> storage, QObject* parent = nullptr);
    ~Persistor() override;

    bool hasStorage() const { return m_storage != nullptr; }
    qsizetype itemCount() const { return static_cast<qsizetype>(m_items.size()); }

    /// Remembers the item and restores it at once from its file, if it has one.
    void registerItem(Item item);
    /// The stored value under `key`, or none.
    template <typename T> std::optional<T> load(const QString& key) const
    {
        if (!m_storage)
            return std::nullopt;
        auto value = m_storage->loadObject<T>(key);
        return value ? std::optional<T>(std::move(*value)) : std::nullopt;
    }
    void saveAll();

private:
    std::optional<QByteArray> loadBytes(const QString& key) const;

    std::vector<Item> m_items;
    std::unique_ptr<Snugstore::Storage> m_storage;
};

} // namespace Toolcrate

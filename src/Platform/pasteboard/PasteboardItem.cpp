// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteboardItem.h"

#include <QHash>
#include <QStringDecoder>

#include <mutex>

namespace Platform
{

// Asks a provider for a type's data on the first request and answers later requests from a cache.
// The state sits behind a shared pointer, so all copies of an item use one provider, one mutex and
// one cache. Text and file URLs are built on data and so fill and use the same cache.
struct PasteboardItem::State
{
    DataProvider provider;
    std::mutex mutex;
    // An entry that holds none records a fetch that failed, so the provider is not asked again; a
    // missing entry means not asked yet.
    QHash<PasteboardType, std::optional<QByteArray>> fetched;
};

PasteboardItem::PasteboardItem() : m_state(std::make_shared<State>()) {}

PasteboardItem::PasteboardItem(QList<PasteboardType> types, DataProvider provider)
    : m_types(std::move(types)), m_state(std::make_shared<State>())
{
    // Set only here, before the item can be copied, which is why data may test the provider
    // without the mutex.
    m_state->provider = std::move(provider);
}

PasteboardItem PasteboardItem::withData(const QList<std::pair<PasteboardType, QByteArray>>& entries)
{
    QList<PasteboardType> types;
    QHash<PasteboardType, QByteArray> values;
    for (const auto& [type, bytes] : entries) {
        // A type listed twice keeps its first place but its last bytes: A=1, B=2, A=3 gives the
        // types A, B with A=3.
        if (!types.contains(type))
            types.append(type);
        values.insert(type, bytes);
    }
    return PasteboardItem(types, [values](const PasteboardType& type) -> std::optional<QByteArray> {
        if (auto found = values.constFind(type); found != values.cend())
            return *found;
        return std::nullopt;
    });
}

PasteboardItem PasteboardItem::fetchedOnly() const
{
    QList<std::pair<PasteboardType, QByteArray>> entries;
    std::lock_guard lock(m_state->mutex);
    for (const PasteboardType& type : m_types) {
        // Types never asked for and types whose fetch failed are both left out of the new item.
        if (auto found = m_state->fetched.constFind(type); found != m_state->fetched.cend() && found->has_value())
            entries.append({type, **found});
    }
    return withData(entries);
}

std::optional<QByteArray> PasteboardItem::data(const PasteboardType& type) const
{
    if (!m_types.contains(type) || !m_state->provider)
        return std::nullopt;
    // Held across the provider so that two threads asking for the same data read it from the owner once.
    std::lock_guard lock(m_state->mutex);
    if (auto found = m_state->fetched.constFind(type); found != m_state->fetched.cend())
        return *found;
    // The provider must not ask this item or a copy of it for data, as the mutex is already held.
    std::optional<QByteArray> bytes = m_state->provider(type);
    m_state->fetched.insert(type, bytes);
    return bytes;
}

std::optional<QString> PasteboardItem::string(const PasteboardType& type) const
{
    const std::optional<QByteArray> bytes = data(type);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QUrl> PasteboardItem::fileUrl() const
{
    const std::optional<QString> text = string(PasteboardType::fileUrl());
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace Platform

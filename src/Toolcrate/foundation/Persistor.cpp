// SPDX-License-Identifier: GPL-3.0-or-later
#include "Persistor.h"

#include "Toolcrate/foundation/AppGroup.h"

#include <QCoreApplication>

namespace Toolcrate
{

namespace
{

// Ties registered values to a store: registering an item reads its file into the value, and
// saveAll asks each item in turn what to write, remove or leave. A store that cannot be made
// becomes a null pointer here, and registerItem and saveAll then do nothing.
std::unique_ptr<Snugstore::Storage> madeStorage(const Snugstore::Options& options)
{
    auto storage = Snugstore::Storage::make(options);
    return storage ? std::move(*storage) : nullptr;
}

} // namespace

Persistor::Persistor(const Snugstore::Options& options, QObject* parent) : Persistor(madeStorage(options), parent) {}

Persistor::Persistor(const QString& folder, const AppGroup& appGroup, QObject* parent)
    : Persistor(appGroup.storage(folder), parent)
{}

// The other constructors end here; the store may be null.
Persistor::Persistor(std::unique_ptr<Snugstore::Storage> storage, QObject* parent)
    : QObject(parent), m_storage(std::move(storage))
{
    // Without an application object nothing triggers the save, and saveAll must be called by hand.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &Persistor::saveAll);
}

// Destruction writes nothing; changes since the last saveAll are lost.
Persistor::~Persistor() = default;

// Needs a store, so callers test m_storage first. A failed read looks the same as a missing file.
std::optional<QByteArray> Persistor::loadBytes(const QString& key) const
{
    auto bytes = m_storage->loadData(key);
    return bytes ? std::optional<QByteArray>(std::move(*bytes)) : std::nullopt;
}

void Persistor::registerItem(Item item)
{
    if (!m_storage)
        return;
    // The argument is moved from here, so the key is read from the stored item afterwards.
    m_items.push_back(std::move(item));
    // No file yet is the usual first start: the value keeps what it has.
    if (std::optional<QByteArray> bytes = loadBytes(m_items.back().key))
        m_items.back().fromData(*bytes);
}

void Persistor::saveAll()
{
    if (!m_storage)
        return;
    for (const Item& item : m_items) {
        const Saved saved = item.toData();
        // A failed write keeps the older file; the other items are still worth saving.
        switch (saved.kind) {
        case Saved::Kind::nothing:
            break;
        case Saved::Kind::cleared:
            if (m_storage->exists(item.key))
                (void)m_storage->remove(item.key);
            break;
        case Saved::Kind::bytes:
            (void)m_storage->saveData(saved.data, item.key);
            break;
        }
    }
}

} // namespace Toolcrate

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemMetaService.h"

#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/Log.h"
#include "Snugstore/Storage.h"

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

// Writes and reads one store entry per clip and pasteboard type. Saving and loading must build the
// same key from the clip's id and the type, or stored bytes are not found again. A store that
// could not be made is kept as null, and the methods that save or load check for that first.
std::unique_ptr<Snugstore::Storage> makeStorage()
{
    Snugstore::Options options;
    options.folder = u"ItemMetaService"_s;
    auto storage = Snugstore::Storage::make(options);
    if (!storage)
        return nullptr;
    // Raw data can be large and is read back rarely; memory holds only the last few entries.
    (*storage)->cache().setCountLimit(20);
    return std::move(*storage);
}

} // namespace

ItemMetaService::ItemMetaService() : ItemMetaService(makeStorage()) {}

ItemMetaService::ItemMetaService(std::unique_ptr<Snugstore::Storage> storage) : m_storage(std::move(storage)) {}

ItemMetaService::~ItemMetaService() = default;

QString ItemMetaService::key(const QString& idText, const QString& type)
{
    return ClipFiles::rawDataKey(idText, type);
}

void ItemMetaService::save(const QString& idText, const TypeData& data)
{
    if (!m_storage)
        return;
    // A type that cannot be written is simply not offered again later; the clip itself is stored.
    int unsaved = 0;
    // Holds the last failure only, since the loop goes on and one log line covers the whole clip.
    QString reason;
    for (const auto& [type, bytes] : data) {
        if (auto saved = m_storage->saveData(bytes, key(idText, type)); !saved) {
            ++unsaved;
            reason = saved.error().message;
        }
    }
    if (unsaved > 0)
        qCWarning(Platform::Log::enrichment).noquote()
            << u"%1 of a clip's %2 data types could not be saved (%3)"_s.arg(unsaved).arg(data.size()).arg(reason);
}

// `item.pbTypes` decides what is looked up. The result is sorted by type name, so it does not keep
// the pasteboard's order.
QMap<QString, QByteArray> ItemMetaService::load(const ClipboardItem& item)
{
    QMap<QString, QByteArray> data;
    if (!m_storage)
        return data;
    const QString idText = ClipFiles::idText(item.id);
    for (const QString& type : item.pbTypes) {
        if (auto bytes = m_storage->loadData(key(idText, type)))
            data.insert(type, *bytes);
        else
            data.remove(type);
    }
    return data;
}

std::optional<QByteArray> ItemMetaService::data(const QString& idText, const QString& type)
{
    if (!m_storage)
        return std::nullopt;
    // Reads the one entry directly, without needing the clip's record or its other types.
    auto bytes = m_storage->loadData(key(idText, type));
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

struct ClipboardItem;

/// Keeps the raw bytes of the pasteboard types of a clip that its content record does not cover, so the clip
/// can go back on the clipboard with them. One file per clip and type in the "ItemMetaService" folder; the
/// store turns each key into one file name, so no pasteboard type can name a file outside the folder.
///
/// Holds no state but its store; runs on the caller's thread.
class ItemMetaService : public Platform::ServiceSlot<ItemMetaService>
{
public:
    /// Pasteboard type and bytes, in the order the pasteboard gave them.
    using TypeData = QList<std::pair<QString, QByteArray>>;

    ItemMetaService();
    /// `storage` may be none (its creation failed); every save then does nothing and every load finds nothing.
    explicit ItemMetaService(std::unique_ptr<Snugstore::Storage> storage);
    ~ItemMetaService();

    /// The store key of one entry: the clip id's text, a hyphen, the type as the pasteboard names it.
    static QString key(const QString& idText, const QString& type);

    /// Stores each type's bytes; a failed write skips that type.
    void save(const QString& idText, const TypeData& data);
    /// The stored bytes of the clip's types; a type without an entry is left out.
    QMap<QString, QByteArray> load(const ClipboardItem& item);
    /// One entry, for the clipboard writer answering a request for one type.
    std::optional<QByteArray> data(const QString& idText, const QString& type);

    Snugstore::Storage* storage() const { return m_storage.get(); }

private:
    std::unique_ptr<Snugstore::Storage> m_storage;
};

} // namespace Clipnest

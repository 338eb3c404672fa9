// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/PasteboardType.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Platform
{

/// One item on the pasteboard: its types in the owner's order and the data of each, fetched on first request and
/// then kept. Copies share the fetched data. Data is read on the calling thread; a backend's provider decides how
/// long a read may take and answers none when it fails.
class PasteboardItem
{
public:
    using DataProvider = std::function<std::optional<QByteArray>(const PasteboardType&)>;

    PasteboardItem();
    PasteboardItem(QList<PasteboardType> types, DataProvider provider);
    /// An item whose data is known up front, in this order of types.
    static PasteboardItem withData(const QList<std::pair<PasteboardType, QByteArray>>& entries);

    const QList<PasteboardType>& types() const { return m_types; }
    bool hasType(const PasteboardType& type) const { return m_types.contains(type); }

    /// An item of the data read so far, in this item's order of types: asks the owner nothing more, so it still
    /// answers once the owner has gone.
    PasteboardItem fetchedOnly() const;
    /// The data for `type`; none when the item has no such type or its owner did not answer.
    std::optional<QByteArray> data(const PasteboardType& type) const;
    /// The data for `type` read as UTF-8 text; none when absent or not valid UTF-8.
    std::optional<QString> string(const PasteboardType& type = PasteboardType::string()) const;
    /// The file-URL data parsed as a URL; none when absent, not UTF-8, or not a URL.
    std::optional<QUrl> fileUrl() const;

private:
    struct State;
    QList<PasteboardType> m_types;
    std::shared_ptr<State> m_state;
};

} // namespace Platform

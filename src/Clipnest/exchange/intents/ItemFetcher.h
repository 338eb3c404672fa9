// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/intents/SortOrder.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Folder.h"
#include "Platform/store/FetchRequest.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Clipnest
{

class Database;

/// Reads the clips a script asks for: neither files, several files, other data nor in the trash, narrowed by
/// text, name and collection. Serves one fetch; it may be the first thing to touch the store, so it builds the
/// store when nobody has yet. Blocks its caller while the store's queue runs the fetch; any thread.
class ItemFetcher
{
public:
    struct Input
    {
        /// Only clips whose text contains it, in either case.
        std::optional<QString> searchText;
        /// Only clips whose name contains it, in either case.
        std::optional<QString> name;
        std::optional<Folder> folder;
        SortOrder sortOrder = SortOrder::latest;
        /// The most clips returned; a negative number returns none.
        qint64 limit = 4;
    };

    explicit ItemFetcher(Input input) : m_input(std::move(input)) {}

    /// Empty when the store cannot be built or read; a clip whose record cannot be made is skipped.
    /// `enablesSync` is read only when the store has to be built.
    std::vector<ClipboardItem> fetch(Database& database, const std::function<bool()>& enablesSync) const;
    Platform::FetchRequest makeFetchRequest() const;

private:
    Input m_input;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemType.h"

#include <variant>

namespace Clipnest
{

/// What one clip list shows: the clips of one application, one collection or one kind, everything outside
/// the trash, or the trash. Never stored.
class Category
{
public:
    enum class Kind
    {
        app,
        folder,
        itemType,
        all,
        trash,
    };

    static Category all() { return Category(Kind::all, std::monostate()); }
    static Category trash() { return Category(Kind::trash, std::monostate()); }
    static Category app(ClipboardApp app) { return Category(Kind::app, std::move(app)); }
    static Category folder(Folder folder) { return Category(Kind::folder, std::move(folder)); }
    static Category itemType(ItemType type) { return Category(Kind::itemType, type); }

    Kind kind() const { return m_kind; }
    /// The payload of an `app`, `folder` or `itemType` category; null for the other kinds.
    const ClipboardApp* appValue() const { return std::get_if<ClipboardApp>(&m_payload); }
    const Folder* folderValue() const { return std::get_if<Folder>(&m_payload); }
    const ItemType* itemTypeValue() const { return std::get_if<ItemType>(&m_payload); }

    friend bool operator==(const Category&, const Category&) = default;

private:
    using Payload = std::variant<std::monostate, ClipboardApp, Folder, ItemType>;
    Category(Kind kind, Payload payload) : m_kind(kind), m_payload(std::move(payload)) {}

    Kind m_kind;
    Payload m_payload;
};

size_t qHash(const Category& category, size_t seed = 0);

/// The page state of the main window's list; the empty value is what a list starts from and is reset to.
struct Pagination
{
    bool hasDeterminedTotal = false;
    int currentPage = 0;
    int pageCount = 0;
    int totalItemsCount = 0;

    friend bool operator==(const Pagination&, const Pagination&) = default;
};

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Category.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/Preference.h"
#include "Platform/store/FetchRequest.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

/// What a clip list asks the store for: the main window's category, filter, search and page, the side
/// window's selection and search, and the store requests built from them. Every value goes into the request
/// as a constant of the predicate, which the store binds; none is ever part of a query text. Pure values,
/// usable on any thread.
namespace Clipnest::ListQuery
{

/// Which collection the main window's filter keeps.
class SelectFolder
{
public:
    enum class Kind
    {
        folder,
        none,
        all,
    };

    static SelectFolder folder(Folder folder) { return SelectFolder(std::move(folder)); }
    /// Only clips in no collection.
    static SelectFolder none() { return SelectFolder(Kind::none); }
    static SelectFolder all() { return SelectFolder(Kind::all); }

    Kind kind() const { return m_kind; }
    const Folder* folderValue() const { return m_folder ? &*m_folder : nullptr; }

    /// Two collections are the same only when every field of theirs is.
    friend bool operator==(const SelectFolder&, const SelectFolder&) = default;

private:
    explicit SelectFolder(Kind kind) : m_kind(kind) {}
    explicit SelectFolder(Folder folder) : m_kind(Kind::folder), m_folder(std::move(folder)) {}

    Kind m_kind;
    std::optional<Folder> m_folder;
};

/// The main window's filter panel; it narrows only the category "all".
struct Filter
{
    SelectFolder selectFolder = SelectFolder::all();
    std::optional<ClipboardApp> app;
    std::optional<ItemType> itemType;
    QDateTime fromDate = QDateTime::currentDateTimeUtc();
    QDateTime toDate = fromDate;
    bool hasName = false;
    bool locked = false;
    bool useFromDate = false;
    bool useToDate = false;

    /// The conditions in the order the panel lists them; both date bounds are strict.
    std::vector<Platform::Predicate> predicates() const;

    /// The dates count even while their switches are off, so an edit of a date alone is a change.
    friend bool operator==(const Filter&, const Filter&) = default;
};

/// The main window's query. A caller that changes the category, the search text or the filter resets the
/// pagination before it reloads, so the list restarts at page 0 and is counted again.
struct Main
{
    Category category = Category::all();
    QString searchText;
    Pagination pagination;
    Filter filter;
};

/// What the side window shows: one collection, the search, or everything.
class SideWindowSelection
{
public:
    enum class Kind
    {
        collection,
        search,
        all,
    };

    static SideWindowSelection collection(Folder folder) { return SideWindowSelection(std::move(folder)); }
    static SideWindowSelection search() { return SideWindowSelection(Kind::search); }
    static SideWindowSelection all() { return SideWindowSelection(Kind::all); }

    Kind kind() const { return m_kind; }
    const Folder* folderValue() const { return m_folder ? &*m_folder : nullptr; }

    /// A collection stays the same selection when it is renamed or recoloured: only its id counts.
    friend bool operator==(const SideWindowSelection& a, const SideWindowSelection& b)
    {
        if (a.m_kind != b.m_kind)
            return false;
        return a.m_kind != Kind::collection || a.m_folder->id == b.m_folder->id;
    }

private:
    explicit SideWindowSelection(Kind kind) : m_kind(kind) {}
    explicit SideWindowSelection(Folder folder) : m_kind(Kind::collection), m_folder(std::move(folder)) {}

    Kind m_kind;
    std::optional<Folder> m_folder;
};

/// How many characters a search needs before it narrows a list.
inline constexpr int minimumSearchLength = 2;

/// The characters of `text` as a reader counts them (an emoji with its modifiers is one).
int characterCount(const QString& text);

/// Clips whose application name, name, text or link title contains `text`: by Unicode case folding, or
/// exactly when `caseSensitive`. Wildcard characters match only themselves.
Platform::Predicate searchPredicate(const QString& text, bool caseSensitive);
/// The kinds one English keyword stands for ("image", "link", "file", "text", "emoji", "color"), whatever its
/// case; none for any other text.
std::optional<Platform::Predicate> itemTypeKeywordPredicate(const QString& text);
/// The side window's search: the text search, or the kinds its keyword names.
Platform::Predicate sideWindowSearchPredicate(const QString& text, bool caseSensitive);

/// One page of what the main window's query selects, newest first, counted from `main.pagination`.
Platform::FetchRequest mainRequest(const Main& main, const Preference& settings);
/// The side window's clips outside the trash, newest first; the search text is trimmed first.
Platform::FetchRequest sideWindowRequest(const SideWindowSelection& selection, const QString& searchText,
                                         const Preference& settings);

/// The pages `total` clips fill at `limit` a page; 0 clips give 0 pages.
int pageCount(int total, Preference::FetchLimit limit);

} // namespace Clipnest::ListQuery

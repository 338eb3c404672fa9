// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListQuery.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;
using Platform::KeyPath;
using Platform::Predicate;

namespace Clipnest::ListQuery
{

namespace
{

// Translates what a clip window shows into a fetch request for the store. Each builder gathers
// conditions for the category or selection, the trash and the search text, and newestFirst joins
// them with AND, then adds the order and the size. A search is an OR over several fields, added as
// one of those conditions. Page size and page count come from the same helper, so offsets and page
// numbers agree.
Predicate equals(const QString& key, QVariant value)
{
    return Predicate::comparison(KeyPath(key), Predicate::Operator::equalTo, std::move(value));
}

Predicate ofTypes(std::initializer_list<ItemType> types)
{
    std::vector<Predicate> alternatives;
    for (const ItemType type : types)
        alternatives.push_back(equals(u"itemType"_s, rawValue(type)));
    // A single kind needs no OR around it. Callers pass at least one kind.
    return alternatives.size() == 1 ? std::move(alternatives.front()) : Predicate::orPredicate(std::move(alternatives));
}

int pageSize(Preference::FetchLimit limit)
{
    // At least 1, because pageCount divides by it.
    return std::max(1, rawValue(limit));
}

Platform::FetchRequest newestFirst(std::vector<Predicate> conditions, int limit)
{
    Platform::FetchRequest request(StoredClip::entityName);
    // Added to each request here, which also means the AND below is never empty, even for an
    // unfiltered list.
    conditions.push_back(Database::clipRecordPredicate());
    request.predicate = Predicate::andPredicate(std::move(conditions));
    // False asks for descending order. Paging by offset relies on this order, so changing it
    // changes which clips a page holds.
    request.sortDescriptors = {{u"createdAt"_s, false}};
    request.fetchLimit = limit;
    request.fetchBatchSize = limit;
    return request;
}

} // namespace

// Each set field adds one condition and the caller joins them with AND; an unset filter returns an
// empty list and so limits nothing.
std::vector<Predicate> Filter::predicates() const
{
    std::vector<Predicate> conditions;
    if (itemType)
        conditions.push_back(equals(u"itemType"_s, rawValue(*itemType)));
    if (app)
        conditions.push_back(equals(u"appName"_s, app->name));
    switch (selectFolder.kind()) {
    case SelectFolder::Kind::folder:
        conditions.push_back(equals(u"collectionId"_s, selectFolder.folderValue()->id));
        break;
    case SelectFolder::Kind::none:
        // "No folder" is a condition of its own, clips without a collection id, while "all" adds
        // none.
        conditions.push_back(Predicate::isNil(KeyPath(u"collectionId"_s)));
        break;
    case SelectFolder::Kind::all:
        break;
    }
    if (locked)
        conditions.push_back(Predicate::isTrue(KeyPath(u"locked"_s)));
    // A name cleared in the detail view is stored as the empty text: such a clip has no name either.
    if (hasName)
        conditions.push_back(Predicate::notPredicate(Database::noNamePredicate()));
    // Both date bounds are strict: a clip created exactly at fromDate or toDate is left out.
    if (useFromDate)
        conditions.push_back(
            Predicate::comparison(KeyPath(u"createdAt"_s), Predicate::Operator::greaterThan, fromDate));
    if (useToDate)
        conditions.push_back(Predicate::comparison(KeyPath(u"createdAt"_s), Predicate::Operator::lessThan, toDate));
    return conditions;
}

// Counts what a reader sees as characters, not UTF-16 units. An emoji stored as a surrogate pair
// counts as 1 although size() says 2, and so does a letter with a combining accent. The finder
// returns -1 past the end, so an empty text gives 0.
int characterCount(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

// One matching field is enough, whether the app name, the clip's name, its text or its link title.
Predicate searchPredicate(const QString& text, bool caseSensitive)
{
    static const std::array<QString, 4> searched{u"appName"_s, u"name"_s, u"string"_s, u"contentLinkTitle"_s};
    const int options = caseSensitive ? Predicate::noOptions : Predicate::caseInsensitive;
    std::vector<Predicate> alternatives;
    alternatives.reserve(searched.size());
    for (const QString& key : searched)
        alternatives.push_back(Predicate::comparison(KeyPath(key), Predicate::Operator::contains, text, options));
    return Predicate::orPredicate(std::move(alternatives));
}

// The whole text must be the keyword, in any case: "Image" matches, "images" does not. Two
// keywords cover two kinds each, "file" also multiple files and "text" also rich text.
std::optional<Predicate> itemTypeKeywordPredicate(const QString& text)
{
    const QString keyword = text.toLower();
    if (keyword == u"image")
        return ofTypes({ItemType::image});
    if (keyword == u"link")
        return ofTypes({ItemType::link});
    if (keyword == u"file")
        return ofTypes({ItemType::file, ItemType::multipleFiles});
    if (keyword == u"text")
        return ofTypes({ItemType::text, ItemType::richText});
    if (keyword == u"emoji")
        return ofTypes({ItemType::emoji});
    if (keyword == u"color")
        return ofTypes({ItemType::color});
    return std::nullopt;
}

// The keyword widens the search and does not replace it: "link" finds the link clips and also a
// plain text that contains the word.
Predicate sideWindowSearchPredicate(const QString& text, bool caseSensitive)
{
    std::vector<Predicate> alternatives{searchPredicate(text, caseSensitive)};
    if (auto kinds = itemTypeKeywordPredicate(text))
        alternatives.push_back(std::move(*kinds));
    return Predicate::orPredicate(std::move(alternatives));
}

Platform::FetchRequest mainRequest(const Main& main, const Preference& settings)
{
    std::vector<Predicate> conditions;
    const Category& category = main.category;
    switch (category.kind()) {
    case Category::Kind::app:
        conditions.push_back(equals(u"appName"_s, category.appValue()->name));
        break;
    case Category::Kind::folder:
        conditions.push_back(equals(u"collectionId"_s, category.folderValue()->id));
        break;
    case Category::Kind::itemType:
        conditions.push_back(equals(u"itemType"_s, rawValue(*category.itemTypeValue())));
        break;
    case Category::Kind::all:
        // The filter applies to the "all" category alone; the other categories ignore what is set
        // in it.
        conditions = main.filter.predicates();
        break;
    case Category::Kind::trash:
        break;
    }
    // Covers both sides: the trash shows only clips marked as deleted, any other category only
    // those that are not.
    conditions.push_back(Predicate::equalsBool(KeyPath(u"markedDelete"_s), category.kind() == Category::Kind::trash));
    // The main window searches the text as typed: a blank counts, as the user may look for it.
    if (characterCount(main.searchText) >= minimumSearchLength)
        conditions.push_back(searchPredicate(main.searchText, settings.usesCaseSensitiveWhenSearch));
    const int limit = pageSize(settings.fetchLimit);
    Platform::FetchRequest request = newestFirst(std::move(conditions), limit);
    // Pages count from 0. With a page size of 50, page 2 starts at offset 100 and shows the 101st
    // to 150th clip; a negative page is read as the first.
    request.fetchOffset = std::max(0, main.pagination.currentPage) * limit;
    return request;
}

Platform::FetchRequest sideWindowRequest(const SideWindowSelection& selection, const QString& searchText,
                                         const Preference& settings)
{
    std::vector<Predicate> conditions;
    switch (selection.kind()) {
    case SideWindowSelection::Kind::collection:
        conditions.push_back(equals(u"collectionId"_s, selection.folderValue()->id));
        break;
    case SideWindowSelection::Kind::search: {
        // Blanks around the text are dropped here, so typing only spaces counts as no search. A
        // text below the minimum length adds no condition and the list stays unfiltered.
        const QString trimmed = searchText.trimmed();
        if (characterCount(trimmed) >= minimumSearchLength)
            conditions.push_back(sideWindowSearchPredicate(trimmed, settings.usesCaseSensitiveWhenSearch));
        break;
    }
    case SideWindowSelection::Kind::all:
        break;
    }
    // The side window never shows the trash.
    conditions.push_back(Predicate::isFalse(KeyPath(u"markedDelete"_s)));
    return newestFirst(std::move(conditions), pageSize(settings.fetchLimitSideWindow));
}

int pageCount(int total, Preference::FetchLimit limit)
{
    const int size = pageSize(limit);
    // Rounds up: with 50 to a page, 100 clips give 99 / 50 + 1 = 2 pages and 101 give 3. Zero is
    // handled apart, since (0 - 1) / 50 + 1 would give 1.
    return total <= 0 ? 0 : (total - 1) / size + 1;
}

} // namespace Clipnest::ListQuery

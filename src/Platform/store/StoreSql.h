// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"
#include "Platform/store/FetchRequest.h"
#include "Platform/store/StoreError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <tl/expected.hpp>
#include <vector>

/// The store's SQL text and values: identifiers quoted, every constant a bound parameter.
namespace Platform::StoreSql
{

/// A value as SQLite holds it.
struct SqlValue
{
    enum class Type
    {
        null,
        integer,
        real,
        text,
        blob,
    };
    Type type = Type::null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;

    friend bool operator==(const SqlValue&, const SqlValue&) = default;
};

struct Statement
{
    QString sql;
    std::vector<SqlValue> bindings;
};

/// `name` in double quotes, inner quotes doubled.
QString quoted(const QString& name);
/// The name of the trigram table that holds the folded text of an entity's searchable attributes.
QString searchTableName(const QString& entity);
/// The name of the table of rowid ranges ("first", "last") of an entity whose search entries are not written
/// yet: rows stored in bulk get theirs afterwards, and searches test those rows' text directly meanwhile.
QString unindexedTableName(const QString& entity);
/// The FTS5 table of the pairs of characters in an entity's searchable texts (tokenizer "distinct_pairs"), where
/// the model has one (StoreModel::searchIndexesPairs), and the one-row table of the last rowid it indexed
/// (column "through"): every row after it waits for the store to write its entry.
QString pairTableName(const QString& entity);
QString pairsIndexedTableName(const QString& entity);
/// Whether any attribute of `entity` is kept in its search table.
bool isSearchable(const EntityDescription& entity);
/// "INSERT INTO `table` ... SELECT ..." of the entries of the rows of `entity` that `rows` (an SQL condition on
/// rowid) selects, from the folded text of its searchable attributes.
QString writeEntriesSql(const EntityDescription& entity, const QString& table, const QString& rows);
/// Unicode case folding, the same the `casefold` SQL function applies.
QString casefold(const QString& text);

[[nodiscard]] tl::expected<SqlValue, StoreError> toSql(const QVariant& value, AttributeType type);
/// The stored forms of a UUID, a date and a URL, for writers that skip `toSql`: lookups only match what every
/// writer stores alike.
[[nodiscard]] QByteArray uuidText(const QUuid& uuid);
[[nodiscard]] qint64 dateInteger(const QDateTime& date);
[[nodiscard]] QByteArray urlText(const QUrl& url);

/// The WHERE condition of `predicate` over `entity`; an ObjectId of another store matches nothing.
[[nodiscard]] tl::expected<Statement, StoreError> compile(const Predicate& predicate, const EntityDescription& entity,
                                                          const QUuid& storeIdentifier);

/// "SELECT rowid, <columns> FROM ..." with the request's filter, order, limit and offset. With `rowidOnly` only
/// the rowid is selected.
[[nodiscard]] tl::expected<Statement, StoreError> select(const FetchRequest& request, const EntityDescription& entity,
                                                         const QUuid& storeIdentifier, bool rowidOnly);
/// The same, selecting the rowid and then the attributes `columns`, in their order.
[[nodiscard]] tl::expected<Statement, StoreError> select(const FetchRequest& request, const EntityDescription& entity,
                                                         const QUuid& storeIdentifier, const QStringList& columns);
/// The first form's statement for a page of a search, looking only among the first `rows` rows of the request's
/// order (and those with the same sort key as the last of them): a common text's page is found there without
/// listing its every match from the search table. When it returns a full page, that is the full select's page.
/// Empty when the request has no limit or more than one sort key, its page ends beyond `rows`, or nothing in it
/// is looked up in the search table.
[[nodiscard]] std::optional<Statement> selectAmongFirst(const FetchRequest& request, const EntityDescription& entity,
                                                        const QUuid& storeIdentifier, int rows);

/// A search's candidates from the search table, counted up to a bound, and the request's select driven from
/// them: for a rare text, cheaper than walking the request's order to the end in search of a page.
struct CandidateSearch
{
    /// "SELECT count(*)" of the candidates, at most `most`.
    Statement count;
    /// The first form's statement, with the same rows in the same order.
    Statement select;
};
/// Empty unless every row the request matches meets one text search that the search table narrows.
[[nodiscard]] std::optional<CandidateSearch> selectFromCandidates(const FetchRequest& request,
                                                                  const EntityDescription& entity,
                                                                  const QUuid& storeIdentifier, int most);

/// The rows of an entity that a partial index keeps apart because they may fail conditions that every other row
/// meets (rows in the trash, rows that cannot be shown): few, so a count under those conditions is the count of
/// all rows, or of a search's matches in the search table, less the failing rows among these.
struct RareRows
{
    QString entity;
    QString index;
    /// The index's WHERE clause as the schema wrote it: SQLite takes a partial index only for a query that
    /// repeats its condition term for term, literals included.
    QString condition;
    /// Conditions that every row outside `condition` meets.
    std::vector<Predicate> metOutside;
};

/// "SELECT count(*) ..." of what the request matches, within its limit and offset. With `pairsIndexed` (see
/// StoreModel) a search of two characters is looked up in the search table.
[[nodiscard]] tl::expected<Statement, StoreError> count(const FetchRequest& request, const EntityDescription& entity,
                                                        const QUuid& storeIdentifier, bool pairsIndexed = false);

/// The same count through `rare`'s index when the request's conditions are some of `rare.metOutside` and at
/// most one search of two characters in every searchable attribute, with no limit or offset; nothing otherwise.
[[nodiscard]] std::optional<Statement> countAroundRareRows(const FetchRequest& request, const EntityDescription& entity,
                                                           const QUuid& storeIdentifier, bool pairsIndexed,
                                                           const RareRows& rare);

} // namespace Platform::StoreSql

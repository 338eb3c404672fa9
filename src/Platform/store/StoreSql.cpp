// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreSql.h"

#include <QDateTime>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Platform::StoreSql
{

namespace
{

// Trigrams need three characters; a search of two asks for the trigrams they begin and a text's last two
// characters, which its entry holds too. A single character scans the folded column instead.
// A page of the newest matches of a common pair is found sooner by scanning the newest clips than by reading
// every match from the search table, so only counts look pairs up.
constexpr qsizetype trigramLength = 3;
constexpr qsizetype pairLength = 2;

tl::unexpected<StoreError> invalid(const QString& message)
{
    return tl::unexpected(StoreError{StoreError::Kind::invalidRequest, message});
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

SqlValue integer(qint64 number)
{
    SqlValue value;
    value.type = SqlValue::Type::integer;
    value.integer = number;
    return value;
}

SqlValue text(const QString& string)
{
    SqlValue value;
    value.type = SqlValue::Type::text;
    value.bytes = string.toUtf8();
    return value;
}

qsizetype characterCount(const QString& text)
{
    // SQLite's substr() counts code points, not UTF-16 units.
    return text.toUcs4().size();
}

/// The FTS5 query for the rows whose search entry holds trigrams of `text` (every third one, or sparser for a
/// long text, and the last), each in double quotes with inner quotes doubled, so no operator or column name in
/// it has any meaning. The search table may keep no positions or columns, so these rows are only candidates.
QString ftsCandidates(const QString& text)
{
    // A pasted page as the search stays a short query; the text test after it decides anyway.
    constexpr qsizetype mostTrigrams = 64;
    const QList<uint> characters = text.toUcs4();
    if (characters.size() == pairLength) {
        QString pair = text;
        pair.replace(u'"', u"\"\""_s);
        return u'"' + pair + u"\" *"_s;
    }
    const qsizetype last = characters.size() - trigramLength;
    const qsizetype step = std::max<qsizetype>(trigramLength, (last + mostTrigrams - 1) / mostTrigrams);
    QStringList trigrams;
    auto add = [&](qsizetype start) {
        QString trigram =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData() + start), trigramLength);
        trigram.replace(u'"', u"\"\""_s);
        trigram = u'"' + trigram + u'"';
        if (!trigrams.contains(trigram))
            trigrams.append(trigram);
    };
    for (qsizetype start = 0; start < last; start += step)
        add(start);
    add(last);
    return trigrams.join(u" AND "_s);
}

class Compiler
{
public:
    Compiler(const EntityDescription& entity, const QUuid& store, bool bypassIndexes = false, bool looksUpPairs = false)
        : m_entity(entity), m_store(store), m_bypassIndexes(bypassIndexes),
          m_shortestLookup(looksUpPairs ? pairLength : trigramLength)
    {}

    /// Looks up only the rows from the least rowid among those the SQL condition `first` holds, which binds
    /// `firstBindings` in its order.
    void lookUpAmong(QString first, std::vector<SqlValue> firstBindings)
    {
        m_first = std::move(first);
        m_firstBindings = std::move(firstBindings);
    }

    tl::expected<QString, StoreError> compile(const Predicate& predicate)
    {
        if (predicate.kind() == Predicate::Kind::compound)
            return compound(predicate);
        if (predicate.keyPath().isSelf())
            return self(predicate);
        return comparison(predicate);
    }

    /// Tests every searched text itself, never through the search table.
    void scanText() { m_shortestLookup = std::numeric_limits<qsizetype>::max(); }

    std::vector<SqlValue> bindings;
    /// Whether a condition went to the trigram table.
    bool searches = false;
    /// The query of the rows a search of two characters finds, when one was compiled.
    std::optional<QString> pairRows;
    /// How many times the search table was asked for candidates, and the query of the last of them.
    int lookups = 0;
    std::optional<Statement> candidateRows;

private:
    QString bind(SqlValue value)
    {
        bindings.push_back(std::move(value));
        return u"?"_s;
    }

    tl::expected<QString, StoreError> compound(const Predicate& predicate)
    {
        if (predicate.logicalType() == Predicate::LogicalType::orType)
            if (auto shared = sharedSearch(predicate))
                return *shared;
        QStringList parts;
        for (const Predicate& sub : predicate.subpredicates()) {
            auto part = compile(sub);
            if (!part)
                return part;
            parts.append(u'(' + *part + u')');
        }
        switch (predicate.logicalType()) {
        case Predicate::LogicalType::andType:
            return parts.isEmpty() ? u"1"_s : parts.join(u" AND "_s);
        case Predicate::LogicalType::orType:
            return parts.isEmpty() ? u"0"_s : parts.join(u" OR "_s);
        case Predicate::LogicalType::notType:
            // A comparison with a missing value is NULL in SQL, which NOT keeps NULL; a predicate treats it
            // as false, so its negation must be true.
            return parts.isEmpty() ? u"0"_s : u"NOT coalesce("_s + parts.join(u" AND "_s) + u", 0)"_s;
        }
        return invalid(u"Unknown logical type"_s);
    }

    /// Whether `predicate` is a folded substring test of a searchable text attribute that the trigram table
    /// can narrow; its attribute when it is.
    [[nodiscard]] const AttributeDescription* searchableContains(const Predicate& predicate) const
    {
        if (predicate.kind() != Predicate::Kind::comparison || predicate.keyPath().isSelf() ||
            predicate.op() != Predicate::Operator::contains || !(predicate.options() & Predicate::caseInsensitive) ||
            isNull(predicate.value()))
            return nullptr;
        const AttributeDescription* attribute = m_entity.attribute(predicate.keyPath().path());
        if (!attribute || attribute->type != AttributeType::string || !attribute->searchable)
            return nullptr;
        const QString needle = casefold(predicate.value().toString());
        // FTS5 reads its query as a C string, so a NUL character would cut it short.
        if (characterCount(needle) < m_shortestLookup || needle.contains(QChar(u'\0')))
            return nullptr;
        return attribute;
    }

    /// One text searched in several searchable attributes (the search of a clip list) looks its candidates up
    /// once, instead of once per attribute.
    std::optional<QString> sharedSearch(const Predicate& predicate)
    {
        const std::vector<Predicate>& subs = predicate.subpredicates();
        if (subs.size() < 2)
            return std::nullopt;
        std::vector<const AttributeDescription*> attributes;
        for (const Predicate& sub : subs) {
            const AttributeDescription* attribute = searchableContains(sub);
            if (!attribute || casefold(sub.value().toString()) != casefold(subs.front().value().toString()))
                return std::nullopt;
            attributes.push_back(attribute);
        }
        const QString needle = casefold(subs.front().value().toString());
        auto tests = [&](const QString& table) {
            QStringList tests;
            for (const AttributeDescription* attribute : attributes)
                tests.append(u"instr(casefold("_s +
                             (table.isEmpty() ? column(*attribute) : table + quoted(attribute->name)) + u"), "_s +
                             bind(text(needle)) + u") > 0"_s);
            return tests.join(u" OR "_s);
        };
        // Two characters in every indexed text are found exactly by the pair table, which reads the rows of one
        // token: only the rows it has no entries for yet, those after the last it indexed, need their text
        // tested, which spares testing thousands of matches of a common pair.
        if (characterCount(needle) == pairLength && coversSearchable(attributes)) {
            searches = true;
            const QString table = quoted(pairTableName(m_entity.name));
            QString pair = needle;
            pair.replace(u'"', u"\"\""_s);
            const QString match = bind(text(u'"' + pair + u'"'));
            pairRows = u"SELECT rowid FROM "_s + table + u" WHERE "_s + table + u" MATCH "_s + match +
                       u" UNION ALL SELECT \"row\".rowid FROM "_s + quoted(m_entity.name) +
                       u" AS \"row\" WHERE \"row\".rowid > (SELECT coalesce(max(\"through\"), 0) FROM "_s +
                       quoted(pairsIndexedTableName(m_entity.name)) + u") AND ("_s + tests(u"\"row\"."_s) + u')';
            return u"rowid IN ("_s + *pairRows + u')';
        }
        const QString candidates = searchCandidates(needle);
        return u'(' + candidates + u" AND ("_s + tests(QString()) + u"))"_s;
    }

    /// Whether `attributes` name every searchable attribute of the entity, all that its search entry holds.
    [[nodiscard]] bool coversSearchable(const std::vector<const AttributeDescription*>& attributes) const
    {
        return std::all_of(m_entity.attributes.begin(), m_entity.attributes.end(),
                           [&](const AttributeDescription& attribute) {
                               return !attribute.searchable ||
                                      std::find(attributes.begin(), attributes.end(), &attribute) != attributes.end();
                           });
    }

    /// The rows that may hold the folded `needle`: those the search table finds, and every row whose entry is
    /// not written yet.
    QString searchCandidates(const QString& needle)
    {
        searches = true;
        const size_t firstBinding = bindings.size();
        const QString table = quoted(searchTableName(m_entity.name));
        QString match = table + u" MATCH "_s + bind(text(ftsCandidates(needle)));
        // The search table reads a range of rowids without listing the matches before it.
        if (!m_first.isEmpty()) {
            match +=
                u" AND rowid >= (SELECT min(+rowid) FROM "_s + quoted(m_entity.name) + u" WHERE "_s + m_first + u')';
            bindings.insert(bindings.end(), m_firstBindings.begin(), m_firstBindings.end());
        }
        const QString rows = u"SELECT rowid FROM "_s + table + u" WHERE "_s + match +
                             u" UNION ALL SELECT \"row\".rowid FROM "_s + quoted(unindexedTableName(m_entity.name)) +
                             u" AS \"range\" JOIN "_s + quoted(m_entity.name) +
                             u" AS \"row\" ON \"row\".rowid BETWEEN \"range\".\"first\" AND \"range\".\"last\""_s;
        ++lookups;
        candidateRows = Statement{rows, {bindings.begin() + static_cast<std::ptrdiff_t>(firstBinding), bindings.end()}};
        return u"rowid IN ("_s + rows + u')';
    }

    [[nodiscard]] QString column(const AttributeDescription& attribute) const
    {
        // A unary plus keeps SQLite from choosing the column's index to drive the query.
        return (m_bypassIndexes ? u"+"_s : QString()) + quoted(attribute.name);
    }

    tl::expected<QString, StoreError> self(const Predicate& predicate)
    {
        auto rowOf = [this](const QVariant& value) -> std::optional<qint64> {
            if (value.userType() != qMetaTypeId<ObjectId>())
                return std::nullopt;
            const auto id = value.value<ObjectId>();
            if (id.entity != m_entity.name || id.store != m_store)
                return std::nullopt;
            return id.row;
        };
        switch (predicate.op()) {
        case Predicate::Operator::equalTo:
        case Predicate::Operator::notEqualTo: {
            const bool equal = predicate.op() == Predicate::Operator::equalTo;
            const auto row = rowOf(predicate.value());
            if (!row)
                return equal ? u"0"_s : u"1"_s;
            return (equal ? u"rowid = "_s : u"rowid <> "_s) + bind(integer(*row));
        }
        case Predicate::Operator::in: {
            QStringList placeholders;
            for (const QVariant& item : predicate.value().toList())
                if (const auto row = rowOf(item))
                    placeholders.append(bind(integer(*row)));
            return placeholders.isEmpty() ? u"0"_s : u"rowid IN ("_s + placeholders.join(u", "_s) + u')';
        }
        case Predicate::Operator::greaterThan: {
            // Objects after another in storage order, for callers that read a large result in pages.
            const auto row = rowOf(predicate.value());
            return row ? u"rowid > "_s + bind(integer(*row)) : u"0"_s;
        }
        default:
            return invalid(u"The object itself can only be compared for identity or storage order"_s);
        }
    }

    tl::expected<QString, StoreError> comparison(const Predicate& predicate)
    {
        const AttributeDescription* attribute = m_entity.attribute(predicate.keyPath().path());
        if (!attribute)
            return invalid(u"No attribute "_s + predicate.keyPath().path() + u" in "_s + m_entity.name);
        const QString column = this->column(*attribute);
        const bool folds =
            (predicate.options() & Predicate::caseInsensitive) && attribute->type == AttributeType::string;
        const QString lhs = folds ? u"casefold("_s + column + u')' : column;
        auto constant = [&](const QVariant& value) -> tl::expected<QString, StoreError> {
            if (folds && !isNull(value))
                return bind(text(casefold(value.toString())));
            auto sql = toSql(value, attribute->type);
            if (!sql)
                return tl::unexpected(sql.error());
            return bind(std::move(*sql));
        };
        const QVariant& value = predicate.value();
        using Op = Predicate::Operator;

        if (predicate.op() == Op::in) {
            if (value.userType() != QMetaType::QVariantList && value.userType() != QMetaType::QStringList)
                return invalid(u"IN needs a list"_s);
            QStringList placeholders;
            for (const QVariant& item : value.toList()) {
                auto placeholder = constant(item);
                if (!placeholder)
                    return placeholder;
                placeholders.append(*placeholder);
            }
            return placeholders.isEmpty() ? u"0"_s : lhs + u" IN ("_s + placeholders.join(u", "_s) + u')';
        }
        if (isNull(value)) {
            if (predicate.op() == Op::equalTo)
                return column + u" IS NULL"_s;
            if (predicate.op() == Op::notEqualTo)
                return column + u" IS NOT NULL"_s;
            return u"0"_s;
        }

        switch (predicate.op()) {
        case Op::equalTo:
        case Op::notEqualTo:
        case Op::lessThan:
        case Op::lessThanOrEqualTo:
        case Op::greaterThan:
        case Op::greaterThanOrEqualTo: {
            static const char* const symbols[] = {" < ", " <= ", " > ", " >= ", " = ", " IS NOT "};
            auto placeholder = constant(value);
            if (!placeholder)
                return placeholder;
            return lhs + QLatin1StringView(symbols[static_cast<int>(predicate.op())]) + *placeholder;
        }
        case Op::contains:
        case Op::beginsWith:
        case Op::endsWith:
            break;
        case Op::in:
            break;
        }
        if (attribute->type != AttributeType::string)
            return invalid(u"Substring tests need a text attribute"_s);
        const QString needle = folds ? casefold(value.toString()) : value.toString();
        if (predicate.op() == Op::contains) {
            // FTS5 reads its query as a C string, so a NUL character would cut it short.
            if (folds && attribute->searchable && characterCount(needle) >= m_shortestLookup &&
                !needle.contains(QChar(u'\0'))) {
                const QString candidates = searchCandidates(needle);
                return u'(' + candidates + u" AND instr("_s + lhs + u", "_s + bind(text(needle)) + u") > 0)"_s;
            }
            return u"instr("_s + lhs + u", "_s + bind(text(needle)) + u") > 0"_s;
        }
        const qsizetype length = characterCount(needle);
        if (length == 0)
            return column + u" IS NOT NULL"_s;
        // Separate statements: the order of the placeholders is the order of the bind() calls.
        const QString start = bind(integer(predicate.op() == Op::beginsWith ? 1 : -length));
        const QString count = predicate.op() == Op::beginsWith ? u", "_s + bind(integer(length)) : QString();
        const QString expected = bind(text(needle));
        return u"substr("_s + lhs + u", "_s + start + count + u") = "_s + expected;
    }

    const EntityDescription& m_entity;
    QUuid m_store;
    bool m_bypassIndexes;
    /// The fewest characters of a search that the search table answers.
    qsizetype m_shortestLookup;
    QString m_first;
    std::vector<SqlValue> m_firstBindings;
};

} // namespace

QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', u"\"\""_s);
    return u'"' + escaped + u'"';
}

QString searchTableName(const QString& entity)
{
    return entity + u"_search"_s;
}

QString unindexedTableName(const QString& entity)
{
    return entity + u"_unindexed"_s;
}

QString pairTableName(const QString& entity)
{
    return entity + u"_pairs"_s;
}

QString pairsIndexedTableName(const QString& entity)
{
    return entity + u"_pairsIndexed"_s;
}

QString writeEntriesSql(const EntityDescription& entity, const QString& table, const QString& rows)
{
    QStringList columns{u"rowid"_s};
    QStringList folded{u"rowid"_s};
    for (const AttributeDescription& attribute : entity.attributes) {
        if (!attribute.searchable)
            continue;
        columns.append(quoted(attribute.name));
        folded.append(u"casefold("_s + quoted(attribute.name) + u')');
    }
    return u"INSERT INTO "_s + quoted(table) + u" ("_s + columns.join(u", "_s) + u") SELECT "_s + folded.join(u", "_s) +
           u" FROM "_s + quoted(entity.name) + u" WHERE "_s + rows;
}

bool isSearchable(const EntityDescription& entity)
{
    return std::any_of(entity.attributes.begin(), entity.attributes.end(),
                       [](const AttributeDescription& attribute) { return attribute.searchable; });
}

QString casefold(const QString& text)
{
    return text.toCaseFolded();
}

QByteArray uuidText(const QUuid& uuid)
{
    return uuid.toByteArray(QUuid::WithoutBraces).toUpper();
}

qint64 dateInteger(const QDateTime& date)
{
    return date.toMSecsSinceEpoch();
}

QByteArray urlText(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toUtf8();
}

tl::expected<SqlValue, StoreError> toSql(const QVariant& value, AttributeType type)
{
    SqlValue sql;
    const bool scalar = type == AttributeType::boolean || type == AttributeType::int32 ||
                        type == AttributeType::int64 || type == AttributeType::real;
    if (isNull(value)) {
        if (scalar) // scalar attributes always have a value; none reads back as 0
            return type == AttributeType::real ? SqlValue{SqlValue::Type::real, 0, 0.0, {}} : integer(0);
        return sql;
    }
    switch (type) {
    case AttributeType::uuid: {
        const QUuid uuid = value.userType() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
        if (uuid.isNull())
            return invalid(u"Not a UUID"_s);
        return SqlValue{SqlValue::Type::text, 0, 0, uuidText(uuid)};
    }
    case AttributeType::date: {
        if (!value.canConvert<QDateTime>() || !value.toDateTime().isValid())
            return invalid(u"Not a date"_s);
        return integer(dateInteger(value.toDateTime()));
    }
    case AttributeType::string:
        // A long text handed over as its UTF-8 is bound as it is, not decoded and encoded again.
        if (value.userType() == QMetaType::QByteArray && QUtf8StringView(value.toByteArray()).isValidUtf8())
            return SqlValue{SqlValue::Type::text, 0, 0, value.toByteArray()};
        return text(value.toString());
    case AttributeType::boolean:
        return integer(value.toBool() ? 1 : 0);
    case AttributeType::int32:
    case AttributeType::int64: {
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok)
            return invalid(u"Not a number"_s);
        return integer(number);
    }
    case AttributeType::real: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            return invalid(u"Not a number"_s);
        return SqlValue{SqlValue::Type::real, 0, number, {}};
    }
    case AttributeType::url:
        return SqlValue{SqlValue::Type::text, 0, 0, urlText(value.toUrl())};
    case AttributeType::bytes:
        sql.type = SqlValue::Type::blob;
        sql.bytes = value.toByteArray();
        return sql;
    case AttributeType::reference:
        if (value.userType() == qMetaTypeId<ObjectId>())
            return integer(value.value<ObjectId>().row);
        return integer(value.toLongLong());
    }
    return invalid(u"Unknown attribute type"_s);
}

tl::expected<Statement, StoreError> compile(const Predicate& predicate, const EntityDescription& entity,
                                            const QUuid& storeIdentifier)
{
    Compiler compiler(entity, storeIdentifier);
    auto sql = compiler.compile(predicate);
    if (!sql)
        return tl::unexpected(sql.error());
    return Statement{*sql, std::move(compiler.bindings)};
}

namespace
{

/// With `amongFirst`, only the rows up to the sort key of the first `amongFirst` rows of the request's order,
/// those equal to it included: a start of the whole order, so a page found among them is the same page. With
/// `bypassIndexes`, no column's index filters or orders the rows, so the search's candidates drive the query.
tl::expected<Statement, StoreError> selectColumns(const FetchRequest& request, const EntityDescription& entity,
                                                  const QUuid& storeIdentifier, const QStringList& columns,
                                                  int amongFirst = 0, bool bypassIndexes = false)
{
    QStringList order;
    bool lastAscending = true;
    for (const SortDescriptor& sort : request.sortDescriptors) {
        if (!entity.attribute(sort.key))
            return invalid(u"No attribute "_s + sort.key + u" to sort by"_s);
        order.append((bypassIndexes ? u"+"_s : QString()) + quoted(sort.key) +
                     (sort.ascending ? u" ASC"_s : u" DESC"_s));
        lastAscending = sort.ascending;
    }
    // Equal sort keys keep their insertion order, so a list does not shuffle between two fetches.
    order.append(lastAscending ? u"rowid ASC"_s : u"rowid DESC"_s);

    Statement statement;
    statement.sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(entity.name);
    QString first;
    if (amongFirst > 0 && !request.sortDescriptors.empty()) {
        const SortDescriptor& sort = request.sortDescriptors.front();
        const QString key = quoted(sort.key);
        first = key + (sort.ascending ? u" <= "_s : u" >= "_s) + u"(SELECT "_s + key + u" FROM "_s +
                quoted(entity.name) + u" ORDER BY "_s + order.join(u", "_s) + u" LIMIT 1 OFFSET ?)"_s;
    }
    const std::vector<SqlValue> firstBindings{integer(amongFirst - 1)};
    QStringList conditions;
    if (request.predicate) {
        Compiler compiler(entity, storeIdentifier, bypassIndexes);
        if (!first.isEmpty())
            compiler.lookUpAmong(first, firstBindings);
        auto where = compiler.compile(*request.predicate);
        if (!where)
            return tl::unexpected(where.error());
        conditions.append(*where);
        statement.bindings = std::move(compiler.bindings);
    }
    // Also bounds the walk down the sort key's index, which stops sooner once the page is full.
    if (!first.isEmpty()) {
        conditions.append(first);
        statement.bindings.insert(statement.bindings.end(), firstBindings.begin(), firstBindings.end());
    }
    if (conditions.size() == 1)
        statement.sql += u" WHERE "_s + conditions.front();
    else if (!conditions.isEmpty())
        statement.sql += u" WHERE ("_s + conditions.join(u") AND ("_s) + u')';
    statement.sql += u" ORDER BY "_s + order.join(u", "_s);
    if (request.fetchLimit > 0 || request.fetchOffset > 0) {
        statement.sql += u" LIMIT "_s + u"?"_s;
        statement.bindings.push_back(integer(request.fetchLimit > 0 ? request.fetchLimit : -1));
        statement.sql += u" OFFSET "_s + u"?"_s;
        statement.bindings.push_back(integer(std::max(0, request.fetchOffset)));
    }
    return statement;
}

/// The rowid and every attribute a fetched object holds, the text prefix's attribute cut to its length.
QStringList resultColumns(const FetchRequest& request, const EntityDescription& entity)
{
    const FetchRequest::TextPrefix* prefix = request.textPrefix ? &*request.textPrefix : nullptr;
    QStringList columns{u"rowid"_s};
    for (const AttributeDescription& attribute : entity.attributes) {
        if (attribute.loadsOnDemand)
            continue;
        // The length is our own number, never the caller's text, so it may stand in the query.
        if (prefix && attribute.name == prefix->attribute)
            columns.append(u"substr("_s + quoted(attribute.name) + u", 1, "_s +
                           QString::number(std::max(0, prefix->length)) + u')');
        else
            columns.append(quoted(attribute.name));
    }
    return columns;
}

} // namespace

tl::expected<Statement, StoreError> select(const FetchRequest& request, const EntityDescription& entity,
                                           const QUuid& storeIdentifier, bool rowidOnly)
{
    if (rowidOnly)
        return selectColumns(request, entity, storeIdentifier, {u"rowid"_s});
    const FetchRequest::TextPrefix* prefix = request.textPrefix ? &*request.textPrefix : nullptr;
    if (prefix && !entity.attribute(prefix->attribute))
        return invalid(u"No attribute "_s + prefix->attribute + u" in "_s + entity.name);
    return selectColumns(request, entity, storeIdentifier, resultColumns(request, entity));
}

std::optional<Statement> selectAmongFirst(const FetchRequest& request, const EntityDescription& entity,
                                          const QUuid& storeIdentifier, int rows)
{
    if (!request.predicate || request.sortDescriptors.size() != 1 || request.fetchLimit <= 0 ||
        std::max(0, request.fetchOffset) + request.fetchLimit > rows)
        return std::nullopt;
    Compiler lookup(entity, storeIdentifier);
    if (!lookup.compile(*request.predicate) || !lookup.searches)
        return std::nullopt;
    auto statement = selectColumns(request, entity, storeIdentifier, resultColumns(request, entity), rows);
    if (!statement)
        return std::nullopt;
    return std::move(*statement);
}

namespace
{

/// A condition of `predicate` that every row it matches meets and that is one text searched in one or more
/// attributes: the predicate itself, or a conjunct.
const Predicate* requiredSearch(const Predicate& predicate)
{
    if (predicate.kind() != Predicate::Kind::compound)
        return predicate.kind() == Predicate::Kind::comparison && predicate.op() == Predicate::Operator::contains
                   ? &predicate
                   : nullptr;
    const std::vector<Predicate>& subs = predicate.subpredicates();
    if (predicate.logicalType() == Predicate::LogicalType::andType || subs.size() == 1) {
        if (predicate.logicalType() == Predicate::LogicalType::notType)
            return nullptr;
        for (const Predicate& sub : subs)
            if (const Predicate* search = requiredSearch(sub))
                return search;
        return nullptr;
    }
    const bool searchesEach =
        predicate.logicalType() == Predicate::LogicalType::orType &&
        std::all_of(subs.begin(), subs.end(), [](const Predicate& sub) {
            return sub.kind() == Predicate::Kind::comparison && sub.op() == Predicate::Operator::contains;
        });
    return searchesEach ? &predicate : nullptr;
}

/// Whether the search table narrows every alternative of `search` through one lookup.
bool looksUpOnce(const Predicate& search, const EntityDescription& entity, const QUuid& storeIdentifier)
{
    const auto lookups = [&](const Predicate& predicate) {
        Compiler compiler(entity, storeIdentifier);
        return compiler.compile(predicate) ? compiler.lookups : 0;
    };
    if (lookups(search) != 1)
        return false;
    const std::vector<Predicate>& subs = search.subpredicates();
    return std::all_of(subs.begin(), subs.end(), [&](const Predicate& sub) { return lookups(sub) == 1; });
}

} // namespace

std::optional<CandidateSearch> selectFromCandidates(const FetchRequest& request, const EntityDescription& entity,
                                                    const QUuid& storeIdentifier, int most)
{
    const Predicate* search = request.predicate ? requiredSearch(*request.predicate) : nullptr;
    if (!search || most <= 0 || !looksUpOnce(*search, entity, storeIdentifier))
        return std::nullopt;
    Compiler lookup(entity, storeIdentifier);
    if (!lookup.compile(*search) || !lookup.candidateRows)
        return std::nullopt;
    auto select = selectColumns(request, entity, storeIdentifier, resultColumns(request, entity), 0, true);
    if (!select)
        return std::nullopt;
    Statement count = std::move(*lookup.candidateRows);
    count.sql = u"SELECT count(*) FROM ("_s + count.sql + u" LIMIT ?)"_s;
    count.bindings.push_back(integer(most));
    return CandidateSearch{std::move(count), std::move(*select)};
}

tl::expected<Statement, StoreError> select(const FetchRequest& request, const EntityDescription& entity,
                                           const QUuid& storeIdentifier, const QStringList& columns)
{
    QStringList selected{u"rowid"_s};
    for (const QString& name : columns) {
        if (!entity.attribute(name))
            return invalid(u"No attribute "_s + name + u" in "_s + entity.name);
        selected.append(quoted(name));
    }
    return selectColumns(request, entity, storeIdentifier, selected);
}

tl::expected<Statement, StoreError> count(const FetchRequest& request, const EntityDescription& entity,
                                          const QUuid& storeIdentifier, bool pairsIndexed)
{
    if (request.fetchLimit > 0 || request.fetchOffset > 0) {
        auto inner = select(request, entity, storeIdentifier, true);
        if (inner)
            inner->sql = u"SELECT count(*) FROM ("_s + inner->sql + u')';
        return inner;
    }
    Statement statement{u"SELECT count(*) FROM "_s + quoted(entity.name), {}};
    if (!request.predicate)
        return statement;
    Compiler plain(entity, storeIdentifier, false, pairsIndexed);
    auto where = plain.compile(*request.predicate);
    if (!where)
        return tl::unexpected(where.error());
    if (!plain.searches) {
        statement.sql += u" WHERE "_s + *where;
        statement.bindings = std::move(plain.bindings);
        return statement;
    }
    // Without statistics SQLite takes any indexed condition (such as "outside the trash") for a narrow one and
    // walks that index, probing the search's matches for each of its rows. A count needs every match anyway,
    // so it goes from the matches to their rows instead.
    Compiler direct(entity, storeIdentifier, true, pairsIndexed);
    where = direct.compile(*request.predicate);
    if (!where)
        return tl::unexpected(where.error());
    statement.sql += u" WHERE "_s + *where;
    statement.bindings = std::move(direct.bindings);
    return statement;
}

namespace
{

std::optional<Statement> compiled(Compiler& compiler, const Predicate& predicate)
{
    auto sql = compiler.compile(predicate);
    if (!sql)
        return std::nullopt;
    return Statement{*sql, std::move(compiler.bindings)};
}

} // namespace

std::optional<Statement> countAroundRareRows(const FetchRequest& request, const EntityDescription& entity,
                                             const QUuid& storeIdentifier, bool pairsIndexed, const RareRows& rare)
{
    if (rare.entity != entity.name || request.fetchLimit > 0 || request.fetchOffset > 0 || !request.predicate)
        return std::nullopt;
    std::vector<Statement> metOutside;
    for (const Predicate& condition : rare.metOutside) {
        Compiler compiler(entity, storeIdentifier);
        auto statement = compiled(compiler, condition);
        if (!statement)
            return std::nullopt;
        metOutside.push_back(std::move(*statement));
    }
    const Predicate& predicate = *request.predicate;
    std::vector<const Predicate*> conditions;
    if (predicate.kind() == Predicate::Kind::compound && predicate.logicalType() == Predicate::LogicalType::andType)
        for (const Predicate& sub : predicate.subpredicates())
            conditions.push_back(&sub);
    else
        conditions.push_back(&predicate);

    // Each condition is one that rows outside the index meet, or the one search.
    QStringList kept;
    std::vector<SqlValue> keptBindings;
    const Predicate* search = nullptr;
    for (const Predicate* condition : conditions) {
        Compiler compiler(entity, storeIdentifier);
        auto statement = compiled(compiler, *condition);
        if (!statement)
            return std::nullopt;
        const bool met = std::any_of(metOutside.begin(), metOutside.end(), [&](const Statement& known) {
            return known.sql == statement->sql && known.bindings == statement->bindings;
        });
        if (met) {
            kept.append(u'(' + statement->sql + u')');
            keptBindings.insert(keptBindings.end(), statement->bindings.begin(), statement->bindings.end());
        } else if (search) {
            return std::nullopt;
        } else {
            search = condition;
        }
    }

    Statement statement;
    QString failing = u"SELECT count(*) FROM "_s + quoted(entity.name) + u" INDEXED BY "_s + quoted(rare.index) +
                      u" WHERE ("_s + rare.condition + u')';
    std::vector<SqlValue> textBindings;
    if (search) {
        // Every match of a pair is in the search table, or in a row whose entry is not written yet.
        Compiler lookup(entity, storeIdentifier, false, pairsIndexed);
        const auto rows = compiled(lookup, *search);
        if (!rows || !lookup.pairRows || rows->sql != u"rowid IN ("_s + *lookup.pairRows + u')')
            return std::nullopt;
        statement.sql = u"SELECT (SELECT count(*) FROM ("_s + *lookup.pairRows + u"))"_s;
        statement.bindings = rows->bindings;
        Compiler scan(entity, storeIdentifier);
        scan.scanText();
        const auto test = compiled(scan, *search);
        if (!test)
            return std::nullopt;
        failing += u" AND ("_s + test->sql + u')';
        textBindings = test->bindings;
    } else {
        statement.sql = u"SELECT (SELECT count(*) FROM "_s + quoted(entity.name) + u')';
    }
    if (kept.isEmpty())
        return statement;
    statement.sql += u" - ("_s + failing + u" AND NOT coalesce("_s + kept.join(u" AND "_s) + u", 0))"_s;
    statement.bindings.insert(statement.bindings.end(), textBindings.begin(), textBindings.end());
    statement.bindings.insert(statement.bindings.end(), keptBindings.begin(), keptBindings.end());
    return statement;
}

} // namespace Platform::StoreSql

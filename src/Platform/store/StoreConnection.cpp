// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreConnection.h"

#include "Platform/store/SearchTokenizer.h"

#include <QDateTime>
#include <QUrl>
#include <QUuid>

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Platform
{

namespace
{

// Longer than the debounced save of any context, so a writer waits for another context's save instead of
// failing while that context holds its write transaction.
constexpr auto busyTimeout = 15s;

/// Appends `size` bytes to the folded text in SQLite's buffer `folded`, first growing it by half, or to `needed`
/// bytes, when it is shorter than that; frees it and leaves it null when memory runs out.
void appendFolded(char*& folded, sqlite3_uint64& capacity, sqlite3_uint64& length, const char* bytes, size_t size,
                  sqlite3_uint64 needed)
{
    if (needed > capacity) {
        capacity = std::max(capacity + capacity / 2, needed);
        auto* larger = static_cast<char*>(sqlite3_realloc64(folded, capacity));
        if (!larger)
            sqlite3_free(folded);
        folded = larger;
        if (!folded)
            return;
    }
    std::memcpy(folded + length, bytes, size);
    length += size;
}

/// Makes `folded` the function's result, or the error that it is missing (out of memory) or too long.
void resultFolded(sqlite3_context* context, char* folded, sqlite3_uint64 length)
{
    if (!folded) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (length > static_cast<sqlite3_uint64>(std::numeric_limits<int>::max())) {
        sqlite3_free(folded);
        sqlite3_result_error_toobig(context);
        return;
    }
    folded[length] = '\0';
    // Without a length SQLite marks the text as ending in a NUL; given one, the tokenizer's read of the text
    // would copy it whole to add that NUL.
    const bool hasNul = std::memchr(folded, '\0', length) != nullptr;
    sqlite3_result_text(context, folded, hasNul ? static_cast<int>(length) : -1, sqlite3_free);
}

/// Folds a text that is not valid UTF-8 into the result a piece at a time, each cut before a byte that starts a
/// character: folding goes character by character, and a long text is never held whole as UTF-16.
void foldUnicode(sqlite3_context* context, const char* text, int size)
{
    constexpr int pieceBytes = 64 * 1024;
    sqlite3_uint64 capacity = static_cast<sqlite3_uint64>(size) + 1;
    sqlite3_uint64 length = 0;
    auto* folded = static_cast<char*>(sqlite3_malloc64(capacity));
    for (int start = 0; folded && start < size;) {
        int end = std::min(size, start + pieceBytes);
        while (end < size && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
            ++end;
        const QByteArray piece = StoreSql::casefold(QString::fromUtf8(text + start, end - start)).toUtf8();
        start = end;
        // Folding can lengthen a text (ß to ss).
        const auto pieceSize = static_cast<size_t>(piece.size());
        appendFolded(folded, capacity, length, piece.constData(), pieceSize, length + pieceSize + 1);
    }
    resultFolded(context, folded, length);
}

/// The code point of the valid UTF-8 sequence at `text[at]` (not ASCII) and its length, or a length of 0.
std::pair<char32_t, int> decodeUtf8(const unsigned char* text, int at, int size)
{
    const unsigned char lead = text[at];
    const int length = lead >= 0xc2 && lead <= 0xdf   ? 2
                       : lead >= 0xe0 && lead <= 0xef ? 3
                       : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                      : 0;
    if (length == 0 || at + length > size)
        return {0, 0};
    char32_t code = lead & (0x7fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[at + i] & 0xc0) != 0x80)
            return {0, 0};
        code = (code << 6) | (text[at + i] & 0x3fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {0, 0};
    return {code, length};
}

/// The folded UTF-8 of one character outside ASCII.
struct FoldedCharacter
{
    // A character folds to at most three.
    std::array<char, 12> bytes{};
    int size = 0;
};

/// `code` folded as StoreSql::casefold folds it, kept per thread: folding takes one character at a time, and the
/// texts of a store repeat few characters outside ASCII.
const FoldedCharacter& foldedCharacter(char32_t code)
{
    constexpr std::size_t keptCharacters = 4096;
    thread_local std::unordered_map<char32_t, FoldedCharacter> folds;
    if (folds.size() >= keptCharacters && !folds.contains(code))
        folds.clear();
    auto [found, added] = folds.try_emplace(code);
    if (added) {
        const QByteArray folded = StoreSql::casefold(QString::fromUcs4(&code, 1)).toUtf8();
        found->second.size = static_cast<int>(std::min<qsizetype>(folded.size(), found->second.bytes.size()));
        std::memcpy(found->second.bytes.data(), folded.constData(), static_cast<size_t>(found->second.size));
    }
    return found->second;
}

/// Folds `text` as StoreSql::casefold would into a buffer of SQLite's, ASCII byte by byte and every other
/// character through the kept folds. Answers null when the text is not valid UTF-8 (or memory ran out).
char* foldRuns(const char* text, int size, sqlite3_uint64& length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    sqlite3_uint64 capacity = static_cast<sqlite3_uint64>(size) + 1;
    auto* folded = static_cast<char*>(sqlite3_malloc64(capacity));
    length = 0;
    for (int at = 0; folded && at < size;) {
        if (at + 8 <= size) {
            // Eight ASCII bytes at once: a byte's high bit is set once it is past a bound, without a carry
            // into the next byte, since none is above 0x7f.
            constexpr std::uint64_t ones = 0x0101010101010101ull;
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at, sizeof word);
            if ((word & 0x80 * ones) == 0) {
                const std::uint64_t fromA = word + (0x80 - 'A') * ones;
                const std::uint64_t pastZ = word + (0x80 - 'Z' - 1) * ones;
                word |= (fromA & ~pastZ & 0x80 * ones) >> 2;
                std::memcpy(folded + length, &word, sizeof word);
                length += sizeof word;
                at += sizeof word;
                continue;
            }
        }
        const unsigned char c = bytes[at];
        if (c < 0x80) {
            folded[length++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++at;
            continue;
        }
        const auto [code, sequence] = decodeUtf8(bytes, at, size);
        if (sequence == 0) {
            sqlite3_free(folded);
            return nullptr;
        }
        at += sequence;
        const FoldedCharacter& character = foldedCharacter(code);
        // Folding can lengthen a text (ß to ss); what is left can at most be copied as it is.
        const auto characterSize = static_cast<size_t>(character.size);
        appendFolded(folded, capacity, length, character.bytes.data(), characterSize,
                     length + characterSize + static_cast<sqlite3_uint64>(size - at) + 1);
    }
    return folded;
}

void casefoldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    sqlite3_value* value = arguments[0];
    if (sqlite3_value_type(value) != SQLITE_TEXT) {
        sqlite3_result_value(context, value);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    // Folded straight into the result's own buffer: every search entry of an import passes through here.
    sqlite3_uint64 length = 0;
    char* folded = foldRuns(text, size, length);
    if (!folded) {
        // Text that is not valid UTF-8 folds whole, with its invalid bytes replaced as in any other text.
        foldUnicode(context, text, size);
        return;
    }
    resultFolded(context, folded, length);
}

// A predicate over a selection binds one variable per clip, and a selection can be the whole history.
constexpr int variablesNeeded = 250'000;

// SQLite's own point for a checkpoint; past it one is asked of the store's checkpoint thread.
constexpr int backgroundCheckpointPages = 1000;
// Should that thread fall behind a steady stream of writes, the writer copies the log back itself, as SQLite
// would have done all along, so the log stays bounded. One large commit (an import) is no such stream: its log
// is left to that thread, and the commit does not wait for it.
constexpr int writerCheckpointPages = 8000;

int walHook(void* checkpointWanted, sqlite3* database, const char* name, int pages)
{
    if (pages < backgroundCheckpointPages)
        return SQLITE_OK;
    const bool behind = (*static_cast<std::function<bool()>*>(checkpointWanted))();
    if (behind && pages >= writerCheckpointPages)
        sqlite3_wal_checkpoint_v2(database, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void bind(SQLite::Statement& statement, int index, const StoreSql::SqlValue& value, std::vector<QByteArray>& texts)
{
    using Type = StoreSql::SqlValue::Type;
    switch (value.type) {
    case Type::null:
        statement.bind(index);
        break;
    case Type::integer:
        statement.bind(index, static_cast<int64_t>(value.integer));
        break;
    case Type::real:
        statement.bind(index, value.real);
        break;
    case Type::text:
        // Long texts (a whole import) would otherwise be copied twice more. Bound as a C string, a text would
        // end at its first NUL, so such a text is copied.
        if (value.bytes.contains('\0')) {
            statement.bind(index, std::string(value.bytes.constData(), static_cast<size_t>(value.bytes.size())));
        } else {
            texts.push_back(value.bytes);
            statement.bindNoCopy(index, texts.back().constData());
        }
        break;
    case Type::blob:
        statement.bind(index, value.bytes.constData(), static_cast<int>(value.bytes.size()));
        break;
    }
}

} // namespace

std::optional<QString> StoreConnection::missingFeature(sqlite3* handle)
{
    const QString version = QString::fromLatin1(sqlite3_libversion());
    // Each context's connection runs on a queue of its own, and the checkpoint thread shares the file.
    if (sqlite3_threadsafe() == 0)
        return u"SQLite %1 was built without thread safety"_s.arg(version);
    sqlite3_stmt* probe = nullptr;
    const bool hasFts5 = sqlite3_prepare_v2(handle, "SELECT fts5(NULL)", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (!hasFts5)
        return u"SQLite %1 was built without FTS5, which the search index needs"_s.arg(version);
    const int variables = sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
    if (variables < variablesNeeded)
        return u"SQLite %1 allows %2 variables in a statement; the store needs %3"_s.arg(version).arg(variables).arg(
            variablesNeeded);
    return std::nullopt;
}

StoreConnection::~StoreConnection()
{
    // statements before their database
    m_statements.clear();
    m_writes.clear();
}

void StoreConnection::Finalize::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

void StoreConnection::configureSqlite()
{
    // SQLite would hand each connection a block of twenty cached pages up front, written all through, that no
    // later release gives back; pages taken one at a time are only there while used.
    [[maybe_unused]] static const bool pagesAsUsed =
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    // Nothing here reads SQLite's memory statistics, and keeping them takes a global lock around every
    // allocation SQLite makes: a few percent of each stored clip.
    [[maybe_unused]] static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}

tl::expected<std::unique_ptr<StoreConnection>, StoreError> StoreConnection::open(const QString& path,
                                                                                 std::function<bool()> checkpointWanted)
{
    configureSqlite();
    std::unique_ptr<StoreConnection> connection(new StoreConnection);
    connection->m_checkpointWanted = std::move(checkpointWanted);
    try {
        // A connection serves one thread at a time (its context's queue), so SQLite's own locking of every
        // call would be pure overhead.
        connection->m_database = std::make_unique<SQLite::Database>(
            path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX,
            static_cast<int>(std::chrono::milliseconds(busyTimeout).count()));
        sqlite3* handle = connection->m_database->getHandle();
        if (const std::optional<QString> missing = missingFeature(handle))
            return tl::unexpected(StoreError{StoreError::Kind::sql, *missing});
        // Lookaside blocks are taken up front for every connection and never given back.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
        sqlite3_create_function_v2(handle, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                   nullptr, casefoldFunction, nullptr, nullptr, nullptr);
        // Reading the journal mode touches the file, so a file that is no database fails here already, with the
        // error that says so (installing the tokenizer reads the schema and would only say it failed).
        connection->m_database->exec("PRAGMA journal_mode = WAL");
        connection->m_database->exec("PRAGMA synchronous = NORMAL");
        // REPLACE deletes the row it replaces; only with recursive triggers does that run the delete trigger that
        // takes the old row out of the search index.
        connection->m_database->exec("PRAGMA recursive_triggers = ON");
        // A deleted clip's text is overwritten in the file, not left in free pages for anyone to read.
        connection->m_database->exec("PRAGMA secure_delete = ON");
        if (!SearchTokenizer::install(handle))
            return tl::unexpected(StoreError{StoreError::Kind::sql, u"The search tokenizer cannot be installed"_s});
        // Copying the log back into the file costs a writer as much as a third of its time; with a hook of our
        // own SQLite leaves that to us.
        if (connection->m_checkpointWanted)
            sqlite3_wal_hook(handle, walHook, &connection->m_checkpointWanted);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    return connection;
}

StoreConnection::Cached& StoreConnection::statement(const QString& sql)
{
    auto found = m_statements.find(sql);
    if (found == m_statements.end())
        found =
            m_statements.emplace(sql, Cached{std::make_unique<SQLite::Statement>(*m_database, sql.toStdString()), {}})
                .first;
    return found->second;
}

StoreConnection::Cached& StoreConnection::prepare(const QString& sql, const std::vector<StoreSql::SqlValue>& bindings)
{
    return prepare(statement(sql), bindings);
}

StoreConnection::Cached& StoreConnection::prepare(Cached& cached, const std::vector<StoreSql::SqlValue>& bindings)
{
    SQLite::Statement& statement = *cached.statement;
    statement.reset();
    statement.clearBindings();
    std::vector<QByteArray>& texts = cached.texts;
    texts.clear();
    texts.reserve(bindings.size());
    for (size_t i = 0; i < bindings.size(); ++i)
        bind(statement, static_cast<int>(i + 1), bindings[i], texts);
    return cached;
}

StoreConnection::Prepared::~Prepared()
{
    try {
        m_cached.statement->reset();
    } catch (const SQLite::Exception&) {
        // reset() repeats the error of the last step, which the caller has already handled
    }
    try {
        // The statement no longer reads the texts once its bindings are cleared.
        m_cached.statement->clearBindings();
        m_cached.texts.clear();
    } catch (const SQLite::Exception&) {
        // SQLite's clearing of bindings reports no error; the texts then stay until the next binding
    }
}

sqlite3_stmt* StoreConnection::writeStatement(const QString& sql)
{
    sqlite3* handle = m_database->getHandle();
    auto found = m_writes.find(sql);
    if (found == m_writes.end()) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* prepared = nullptr;
        const int made = sqlite3_prepare_v3(handle, text.constData(), static_cast<int>(text.size()),
                                            SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        if (made != SQLITE_OK) {
            sqlite3_finalize(prepared);
            throw SQLite::Exception(handle, made);
        }
        found = m_writes.emplace(sql, std::unique_ptr<sqlite3_stmt, Finalize>(prepared)).first;
    }
    return found->second.get();
}

bool StoreConnection::write(sqlite3_stmt* statement, std::span<const StoreSql::SqlValue> bindings, TextBinding texts)
{
    using Type = StoreSql::SqlValue::Type;
    int result = SQLITE_OK;
    for (size_t i = 0; i < bindings.size() && result == SQLITE_OK; ++i) {
        const StoreSql::SqlValue& value = bindings[i];
        const int index = static_cast<int>(i + 1);
        // Bound without a copy: the values outlive the step, and the bindings are cleared before this returns.
        const char* bytes = value.bytes.isNull() ? "" : value.bytes.constData();
        switch (value.type) {
        case Type::null:
            result = sqlite3_bind_null(statement, index);
            break;
        case Type::integer:
            result = sqlite3_bind_int64(statement, index, value.integer);
            break;
        case Type::real:
            result = sqlite3_bind_double(statement, index, value.real);
            break;
        case Type::text:
            // Bound with its length, SQLite takes a text for unterminated: a function or the tokenizer reading
            // it would copy it whole to add a NUL. A text without NUL ends in the one its array keeps.
            result = texts == TextBinding::counted || value.bytes.contains('\0')
                         ? sqlite3_bind_text64(statement, index, bytes, static_cast<sqlite3_uint64>(value.bytes.size()),
                                               SQLITE_STATIC, SQLITE_UTF8)
                         : sqlite3_bind_text(statement, index, bytes, -1, SQLITE_STATIC);
            break;
        case Type::blob:
            result = sqlite3_bind_blob64(statement, index, bytes, static_cast<sqlite3_uint64>(value.bytes.size()),
                                         SQLITE_STATIC);
            break;
        }
    }
    bool hasRow = false;
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        hasRow = result == SQLITE_ROW;
        if (result == SQLITE_DONE || result == SQLITE_ROW)
            result = SQLITE_OK;
    }
    const std::optional<SQLite::Exception> failed =
        result == SQLITE_OK ? std::nullopt : std::optional(SQLite::Exception(m_database->getHandle(), result));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (failed)
        throw *failed;
    return hasRow;
}

void StoreConnection::execute(const char* sql)
{
    m_database->exec(sql);
}

void StoreConnection::checkpoint()
{
    // A passive checkpoint never waits and stops where a reader still needs the log; what it leaves, the next
    // one copies. A failure loses nothing either, the log stays valid.
    sqlite3_wal_checkpoint_v2(m_database->getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool StoreConnection::isInTransaction() const
{
    return sqlite3_get_autocommit(m_database->getHandle()) == 0;
}

void StoreConnection::releaseMemory()
{
    sqlite3_db_release_memory(m_database->getHandle());
}

QVariant readColumn(SQLite::Statement& statement, int index, AttributeType type)
{
    const SQLite::Column column = statement.getColumn(index);
    if (column.isNull())
        return {};
    auto text = [&] { return QString::fromUtf8(column.getText(), column.getBytes()); };
    switch (type) {
    case AttributeType::uuid:
        return QUuid(text());
    case AttributeType::date:
        return QDateTime::fromMSecsSinceEpoch(column.getInt64(), Qt::UTC);
    case AttributeType::string:
        return text();
    case AttributeType::boolean:
        return column.getInt64() != 0;
    case AttributeType::int32:
        return column.getInt();
    case AttributeType::int64:
    case AttributeType::reference:
        return static_cast<qint64>(column.getInt64());
    case AttributeType::real:
        return column.getDouble();
    case AttributeType::url:
        return QUrl(text());
    case AttributeType::bytes:
        return QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes());
    }
    return {};
}

StoreError toStoreError(const SQLite::Exception& exception)
{
    const int code = exception.getErrorCode() & 0xff;
    const bool unreadable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    return StoreError{unreadable ? StoreError::Kind::unreadable : StoreError::Kind::sql,
                      QString::fromUtf8(exception.what())};
}

} // namespace Platform

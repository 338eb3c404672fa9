// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"
#include "Platform/store/StoreError.h"
#include "Platform/store/StoreSql.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite
{
class Database;
class Exception;
class Statement;
} // namespace SQLite

namespace Platform
{

/// One SQLite connection set up the way every connection of a store is (WAL, busy timeout, `casefold`), with
/// its prepared statements kept for reuse. Used by one thread at a time: it has no locks of its own.
class StoreConnection
{
public:
    ~StoreConnection();
    /// With `checkpointWanted`, the connection calls it on the committing thread when its write-ahead log has
    /// grown long, for someone else to call `checkpoint`; it answers whether an earlier call is still waiting.
    /// Only then, with the log grown very long, does the connection copy the log back into the file itself.
    [[nodiscard]] static tl::expected<std::unique_ptr<StoreConnection>, StoreError>
    open(const QString& path, std::function<bool()> checkpointWanted = {});
    /// Sets SQLite up the way the store wants it. Only the first use of SQLite in the process can, so whatever
    /// opens a store file calls this before it touches SQLite at all; later calls change nothing.
    static void configureSqlite();
    /// Why the SQLite library of this process cannot hold a store (a feature or a limit it lacks), or nothing.
    [[nodiscard]] static std::optional<QString> missingFeature(sqlite3* handle);

    SQLite::Database& database() { return *m_database; }
    /// One statement kept prepared, with the texts it has bound without a copy.
    struct Cached
    {
        std::unique_ptr<SQLite::Statement> statement;
        std::vector<QByteArray> texts;
    };
    /// A prepared statement for `sql`, reset and with its parameters bound; it is reset again when the guard
    /// ends, so no read stays open, and lets go of its texts, so a long one is not kept until the next use.
    class Prepared
    {
    public:
        explicit Prepared(Cached& cached) : m_cached(cached) {}
        ~Prepared();
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        SQLite::Statement* operator->() { return m_cached.statement.get(); }
        SQLite::Statement& operator*() { return *m_cached.statement; }

    private:
        Cached& m_cached;
    };
    /// Throws SQLite::Exception like the statements themselves; callers turn it into a StoreError.
    Cached& prepare(const QString& sql, const std::vector<StoreSql::SqlValue>& bindings);
    /// The same for a statement already found, for a caller that keeps it: finding one hashes its whole text.
    Cached& prepare(Cached& cached, const std::vector<StoreSql::SqlValue>& bindings);
    /// The statement `sql`, prepared once; it lives as long as the connection. Throws SQLite::Exception.
    Cached& statement(const QString& sql);
    /// The statement `sql` for `write`, prepared once. Throws SQLite::Exception.
    sqlite3_stmt* writeStatement(const QString& sql);
    /// How `write` binds texts.
    enum class TextBinding
    {
        /// As C strings, so a function reading one takes it as it is.
        terminated,
        /// By their length alone, for a statement that only stores them: no pass over a text to find its end.
        counted,
    };
    /// Runs `statement` with `bindings` bound without copies, to its first row; for writers of many rows. Answers
    /// whether there was a row. Throws SQLite::Exception.
    bool write(sqlite3_stmt* statement, std::span<const StoreSql::SqlValue> bindings,
               TextBinding texts = TextBinding::terminated);
    void execute(const char* sql);
    /// Copies the write-ahead log into the file as far as no reader still needs it, without waiting.
    void checkpoint();
    bool isInTransaction() const;
    /// Frees the page cache that nothing holds.
    void releaseMemory();

private:
    StoreConnection() = default;
    std::function<bool()> m_checkpointWanted;
    std::unique_ptr<SQLite::Database> m_database;
    std::unordered_map<QString, Cached> m_statements;
    struct Finalize
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unordered_map<QString, std::unique_ptr<sqlite3_stmt, Finalize>> m_writes;
};

/// The column `index` of the current row of `statement`, read as an attribute of `type`.
QVariant readColumn(SQLite::Statement& statement, int index, AttributeType type);
StoreError toStoreError(const SQLite::Exception& exception);

} // namespace Platform

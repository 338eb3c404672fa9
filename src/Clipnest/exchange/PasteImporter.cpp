// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteImporter.h"

#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/exchange/KeyedArchive.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"
#include "Platform/base/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace Clipnest
{

namespace
{

// The lists of the other program that hold its own history rather than the user's.
const QString sharedHistoryList = u"sharedPasteboardHistory"_s;
const QString usefulLinksList = u"useful_links"_s;
const QString plainTextType = u"public.plain-text"_s;
const QString unavailableText = u"<unavailable>"_s;
// No single value of that store is anywhere near this; a larger one is damage.
constexpr int maximumValueLength = 16 * 1024 * 1024;

ExchangeError failure(ExchangeError::Kind kind, const QString& message)
{
    return {kind, message};
}

/// Whether another process holds a write lock on `length` bytes at `start` of the file.
bool writeLocked(const QString& path, off_t start, off_t length)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock query = {};
    query.l_type = F_RDLCK; // conflicts with writers only, never with other readers
    query.l_whence = SEEK_SET;
    query.l_start = start;
    query.l_len = length;
    const bool locked = ::fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

/// Whether a writer of the source store is at work: the database's writer locks (its lock bytes at 1 GiB) or,
/// in write-ahead-log mode, the write lock of the shared-memory file.
bool sourceBeingWritten(const QString& database)
{
    constexpr off_t pendingByte = 0x40000000;
    constexpr off_t walWriteLock = 120;
    return writeLocked(database, pendingByte, 512) ||
           (QFileInfo::exists(database + u"-shm"_s) && writeLocked(database + u"-shm"_s, walWriteLock, 1));
}

/// One read of the copied store: the SQLite connection with its guards, and the typed reads of its rows.
class StoreReader
{
public:
    StoreReader(const QString& path, std::chrono::milliseconds deadline)
        : m_db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY), m_deadline(deadline)
    {
        sqlite3* handle = m_db.getHandle();
        // Another program's file: its schema may hold views and triggers that must not run our functions, and
        // nothing it holds may make a value, a statement or a read unbounded.
        sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        m_db.exec("PRAGMA trusted_schema = OFF");
        m_db.exec("PRAGMA query_only = ON");
        m_db.exec("PRAGMA mmap_size = 0");
        m_db.exec("PRAGMA cell_size_check = ON");
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, maximumValueLength);
        sqlite3_limit(handle, SQLITE_LIMIT_SQL_LENGTH, 100'000);
        sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
        m_db.setBusyTimeout(2000);
        m_clock.start();
        sqlite3_progress_handler(handle, 1000, &StoreReader::progress, this);
        // Reads the header: a file that is no database fails here rather than at the first list.
        m_db.execAndGet("SELECT count(*) FROM sqlite_schema");
    }
    ~StoreReader() { sqlite3_progress_handler(m_db.getHandle(), 0, nullptr, nullptr); }

    SQLite::Database& db() { return m_db; }
    bool timedOut() const { return m_timedOut; }

private:
    static int progress(void* context)
    {
        auto* self = static_cast<StoreReader*>(context);
        if (self->m_clock.elapsed() <= self->m_deadline.count())
            return 0;
        self->m_timedOut = true;
        return 1; // interrupts the statement
    }

    SQLite::Database m_db;
    std::chrono::milliseconds m_deadline;
    QElapsedTimer m_clock;
    bool m_timedOut = false;
};

std::optional<QString> optionalText(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    const auto* bytes = static_cast<const char*>(column.getBlob());
    return QString::fromUtf8(bytes, column.getBytes());
}

/// A key column: NULL or a non-integer is damage that ends the load.
qint64 requiredKey(const SQLite::Column& column)
{
    if (column.getType() != SQLITE_INTEGER)
        throw SQLite::Exception(std::string("a key of the store is not a number: ") + column.getName());
    return column.getInt64();
}

std::optional<qint64> optionalKey(const SQLite::Column& column)
{
    if (column.getType() != SQLITE_INTEGER)
        return std::nullopt;
    return column.getInt64();
}

/// Strict UTF-8, so a broken preview falls through to the pasteboard data instead of arriving garbled.
std::optional<QString> strictUtf8(const SQLite::Column& column)
{
    if (column.isNull())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(static_cast<const char*>(column.getBlob()), column.getBytes()));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString randomIcon()
{
    const QStringList& symbols = Folder::iconSymbols();
    return symbols.isEmpty() ? QString()
                             : symbols[QRandomGenerator::system()->bounded(static_cast<int>(symbols.size()))];
}

QString randomColor()
{
    const auto& cases = sortedColorCases();
    return rawValue(cases[QRandomGenerator::system()->bounded(static_cast<int>(cases.size()))]);
}

/// Whether `path` begins as an SQLite database does; read before anything is copied.
bool hasDatabaseHeader(const QString& path)
{
    static constexpr QByteArrayView magic("SQLite format 3\0", 16);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

/// The bytes of the store and its journals together.
qint64 storeBytes(const QString& database)
{
    qint64 total = 0;
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
        total += QFileInfo(database + suffix).size();
    return total;
}

/// Fails the load unless `name` is a plain table: a view, a virtual table or a computed column would run SQL
/// the file brings, which can make a small file expand into any number of rows.
void requirePlainTable(SQLite::Database& db, const char* name)
{
    SQLite::Statement kind(db, "SELECT type, sql FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
    kind.bind(1, name);
    if (!kind.executeStep())
        return; // the query of the table says it is missing
    const std::string type = kind.getColumn(0).getString();
    const QString sql = QString::fromStdString(kind.getColumn(1).getString()).simplified();
    if (type != "table" || sql.startsWith(u"CREATE VIRTUAL"_s, Qt::CaseInsensitive))
        throw SQLite::Exception(std::string(name) + " is not a plain table");
    SQLite::Statement columns(db, "SELECT count(*) FROM pragma_table_xinfo(?) WHERE hidden != 0");
    columns.bind(1, name);
    if (columns.executeStep() && columns.getColumn(0).getInt64() != 0)
        throw SQLite::Exception(std::string(name) + " has computed columns");
}

/// Counts what a load takes in, and ends it past the caps.
class LoadBudget
{
public:
    void row()
    {
        if (++m_rows > PasteImporter::maximumRows)
            throw SQLite::Exception("a table of the store holds more than " +
                                    std::to_string(PasteImporter::maximumRows) + " rows, more than an import takes");
    }
    void text(qint64 bytes)
    {
        m_bytes += bytes;
        if (m_bytes > PasteImporter::maximumTextBytes)
            throw SQLite::Exception("the clips of the store hold more than " +
                                    std::to_string(PasteImporter::maximumTextBytes / (qint64(1024) * 1024)) +
                                    " MB of text, more than an import takes");
    }
    void nextTable() { m_rows = 0; }

private:
    qint64 m_rows = 0;
    qint64 m_bytes = 0;
};

struct List
{
    qint64 id = 0;
    Importation::Folder folder;
};

struct App
{
    qint64 id = 0;
    Importation::App app;
};

} // namespace

const QString PasteImporter::databaseName = u"db.sqlite"_s;

struct PasteImporter::Impl
{
    Options options;
    QTemporaryDir copy;
    std::unique_ptr<StoreReader> reader;
    LoadBudget budget;

    explicit Impl(Options given, const QString& copyTemplate) : options(std::move(given)), copy(copyTemplate) {}

    std::vector<List> loadLists();
    std::vector<App> loadApps();
    std::vector<Importation::Item> loadItems(const QHash<qint64, QUuid>& folderIds, const std::vector<App>& apps);
    static Importation::App findApp(std::optional<qint64> key, const QHash<qint64, const Importation::App*>& apps);
    QString dataText(qint64 dataKey);
};

PasteImporter::PasteImporter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
PasteImporter::PasteImporter(PasteImporter&&) noexcept = default;
PasteImporter& PasteImporter::operator=(PasteImporter&&) noexcept = default;
PasteImporter::~PasteImporter() = default;

tl::expected<PasteImporter, ExchangeError> PasteImporter::open(const QString& folder, Options options)
{
    const QString source = QDir(folder).filePath(databaseName);
    if (!QFileInfo(source).isFile())
        return tl::unexpected(
            failure(ExchangeError::Kind::unreadable, u"%1 holds no %2 store."_s.arg(folder, databaseName)));
    if (!hasDatabaseHeader(source))
        return tl::unexpected(
            failure(ExchangeError::Kind::unreadable, u"%1 in %2 is not an SQLite store."_s.arg(databaseName, folder)));
    if (storeBytes(source) > maximumStoreBytes)
        return tl::unexpected(
            failure(ExchangeError::Kind::tooLarge,
                    u"The store in %1 is larger than %2 GB, more than an import copies."_s.arg(folder).arg(
                        maximumStoreBytes / (qint64(1024) * 1024 * 1024))));
    const QString cache = Platform::Paths::ensureDir(Platform::Paths::cacheDir());
    if (const qint64 free = QStorageInfo(cache).bytesAvailable(); free >= 0 && free < storeBytes(source))
        return tl::unexpected(
            failure(ExchangeError::Kind::unreadable, u"There is no room for a copy of the store in %1."_s.arg(folder)));
    auto impl = std::make_unique<Impl>(std::move(options), QDir(cache).filePath(u"import-XXXXXX"_s));
    if (!impl->copy.isValid())
        return tl::unexpected(
            failure(ExchangeError::Kind::unreadable, u"No private folder for the copy of the store."_s));

    // The copy is taken while no writer is at work, and taken again when one started during it, so it is a
    // state the other program committed; after the wait, the user is told to close that program.
    QElapsedTimer waited;
    waited.start();
    const QString target = impl->copy.filePath(databaseName);
    for (;;) {
        if (!sourceBeingWritten(source)) {
            bool copied = true;
            for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
                QFile::remove(target + suffix);
                if (QFileInfo::exists(source + suffix))
                    copied &= QFile::copy(source + suffix, target + suffix);
                else if (!suffix.isEmpty()) {
                    // The journal files the store may miss are made in the copy, never beside the source.
                    QFile empty(target + suffix);
                    copied &= empty.open(QIODevice::WriteOnly);
                }
                QFile::setPermissions(target + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
            if (!copied)
                return tl::unexpected(
                    failure(ExchangeError::Kind::unreadable, u"The store in %1 could not be copied."_s.arg(folder)));
            if (!sourceBeingWritten(source))
                break;
        }
        if (waited.elapsed() >= impl->options.lockWait.count())
            return tl::unexpected(failure(
                ExchangeError::Kind::busy,
                u"Another program is writing the store in %1. Quit Paste there, then import again."_s.arg(folder)));
        QThread::msleep(100);
    }

    try {
        impl->reader = std::make_unique<StoreReader>(target, impl->options.readDeadline);
    } catch (const std::exception& exception) {
        return tl::unexpected(
            failure(ExchangeError::Kind::unreadable,
                    u"The store in %1 does not open: %2"_s.arg(folder, QString::fromUtf8(exception.what()))));
    }
    return PasteImporter(std::move(impl));
}

tl::expected<Importation, ExchangeError> PasteImporter::load()
{
    try {
        for (const char* table : {"ZLISTENTITY", "ZAPPLICATIONENTITY", "ZITEMENTITY", "ZITEMDATAENTITY"})
            requirePlainTable(m_impl->reader->db(), table);
        m_impl->budget = {};
        const std::vector<List> lists = m_impl->loadLists();
        const std::vector<App> apps = m_impl->loadApps();
        QHash<qint64, QUuid> folderIds;
        for (const List& list : lists)
            folderIds.insert(list.id, list.folder.id);
        Importation result;
        result.items = m_impl->loadItems(folderIds, apps);
        for (const List& list : lists)
            result.folders.push_back(list.folder);
        for (const App& app : apps)
            result.apps.push_back(app.app);
        return result;
    } catch (const std::exception& exception) {
        if (m_impl->reader->timedOut())
            return tl::unexpected(failure(ExchangeError::Kind::unreadable, u"Reading the store took too long."_s));
        return tl::unexpected(failure(ExchangeError::Kind::undecodable,
                                      u"The store could not be read: "_s + QString::fromUtf8(exception.what())));
    }
}

std::vector<List> PasteImporter::Impl::loadLists()
{
    std::vector<List> lists;
    SQLite::Statement query(reader->db(), "SELECT Z_PK, ZNAME, ZIDENTIFIER FROM ZLISTENTITY");
    budget.nextTable();
    while (query.executeStep()) {
        budget.row();
        const auto name = optionalText(query.getColumn(1));
        const auto identifier = optionalText(query.getColumn(2));
        if (!name || !identifier || *identifier == sharedHistoryList || *identifier == usefulLinksList)
            continue;
        const qint64 key = requiredKey(query.getColumn(0));
        lists.push_back(
            {key,
             {QUuid::createUuid(), *name, randomIcon(), randomColor(), *ImportationJson::dateFromReferenceSeconds(0)}});
    }
    return lists;
}

std::vector<App> PasteImporter::Impl::loadApps()
{
    std::vector<App> apps;
    SQLite::Statement query(reader->db(), "SELECT Z_PK, ZBUNDLEIDENTIFIER, ZNAME FROM ZAPPLICATIONENTITY");
    budget.nextTable();
    while (query.executeStep()) {
        budget.row();
        const auto bundleId = optionalText(query.getColumn(1));
        const auto name = optionalText(query.getColumn(2));
        if (!bundleId || !name)
            continue;
        const std::optional<QUrl> url =
            options.installedApplication ? options.installedApplication(*bundleId) : std::nullopt;
        if (!url)
            continue; // not installed here: its clips count as the program's own
        apps.push_back({requiredKey(query.getColumn(0)), {*name, *bundleId, *url}});
    }
    return apps;
}

Importation::App PasteImporter::Impl::findApp(std::optional<qint64> key,
                                              const QHash<qint64, const Importation::App*>& apps)
{
    if (const Importation::App* app = key ? apps.value(*key) : nullptr)
        return *app;
    const ClipboardApp& own = ClipboardApp::ownApp();
    return {own.name, own.bundleId, own.bundleUrl};
}

QString PasteImporter::Impl::dataText(qint64 dataKey)
{
    SQLite::Statement query(reader->db(), "SELECT ZRAWPASTEBOARDITEMS FROM ZITEMDATAENTITY WHERE Z_PK = ? LIMIT 1");
    query.bind(1, static_cast<int64_t>(dataKey));
    if (!query.executeStep())
        return {};
    const SQLite::Column archive = query.getColumn(0);
    if (archive.isNull())
        return {};
    const auto text = KeyedArchive::rootText(
        std::string_view(static_cast<const char*>(archive.getBlob()), static_cast<size_t>(archive.getBytes())));
    return text ? QString::fromStdU16String(*text) : unavailableText;
}

std::vector<Importation::Item> PasteImporter::Impl::loadItems(const QHash<qint64, QUuid>& folderIds,
                                                              const std::vector<App>& apps)
{
    std::vector<Importation::Item> items;
    QHash<qint64, const Importation::App*> appsByKey;
    // The first application of a key wins, as a search in the table's order would find it.
    for (auto app = apps.crbegin(); app != apps.crend(); ++app)
        appsByKey.insert(app->id, &app->app);
    SQLite::Statement query(reader->db(), "SELECT ZLIST, ZCREATEDAT, ZRAWPREVIEW, ZDATA, ZSOURCEAPPLICATION, ZTITLE "
                                          "FROM ZITEMENTITY");
    budget.nextTable();
    while (query.executeStep()) {
        budget.row();
        const std::optional<qint64> list = optionalKey(query.getColumn(0));
        if (!list || !folderIds.contains(*list))
            continue;
        const SQLite::Column created = query.getColumn(1);
        if (created.getType() != SQLITE_FLOAT && created.getType() != SQLITE_INTEGER)
            throw SQLite::Exception("a clip of the store has no creation time");
        // A time beyond a few thousand years is damage: that clip is left out rather than dated at random.
        const auto createdAt = ImportationJson::dateFromReferenceSeconds(created.getDouble());
        if (!createdAt)
            continue;
        QString text;
        if (auto preview = strictUtf8(query.getColumn(2)); preview && !preview->isEmpty())
            text = *preview;
        else if (const auto data = optionalKey(query.getColumn(3)))
            text = dataText(*data);
        budget.text(Importation::utf8Size(text));
        const Importation::App app = findApp(optionalKey(query.getColumn(4)), appsByKey);
        items.push_back({QUuid::createUuid(), PasteImporter::normalizeText(text), *createdAt, app.bundleId, app.name,
                         app.bundleUrl, ItemType::text, plainTextType, folderIds.value(*list),
                         optionalText(query.getColumn(5)).value_or(QString()), std::nullopt, std::nullopt});
    }
    return items;
}

QString PasteImporter::normalizeText(const QString& text)
{
    if (!text.startsWith(u'{'))
        return text;
    const QByteArray bytes = text.toUtf8();
    const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return text;
    const auto member = value.find("text");
    const QString plain =
        member != value.end() && member->is_string() ? QString::fromStdString(member->get<std::string>()) : QString();
    const auto type = value.find("type");
    if (type == value.end() || !type->is_string() || type->get<std::string>() != "color")
        return plain;
    const auto code = value.find("colorCode");
    if (code == value.end())
        return plain;
    // Only a whole, non-negative number is a colour; its lowest 24 bits are the colour.
    std::optional<quint64> whole;
    if (code->is_number_unsigned())
        whole = code->get<quint64>();
    else if (code->is_number_integer() && code->get<qint64>() >= 0)
        whole = static_cast<quint64>(code->get<qint64>());
    else if (code->is_number_float()) {
        const double number = code->get<double>();
        if (number >= 0 && number < 9007199254740992.0 && std::floor(number) == number)
            whole = static_cast<quint64>(number);
    }
    if (!whole)
        return plain;
    return u"#%1"_s.arg(*whole & 0xFFFFFF, 6, 16, QChar(u'0')).toUpper();
}

} // namespace Clipnest

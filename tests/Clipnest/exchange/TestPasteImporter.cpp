// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveWriter.h"

#include "Clipnest/exchange/PasteImporter.h"
#include "Clipnest/model/Folder.h"
#include "Platform/base/Paths.h"
#include "Platform/workspace/DesktopEntryIndex.h"
#include "support/TestDataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

using Entry = std::variant<QString, std::map<QString, std::variant<QString, int>>>;

// Builds small SQLite stores in a scratch folder and checks what PasteImporter makes of them. Each
// test prepares source(), then calls open() and, where that succeeds, load(), and compares the
// resulting folders, applications and clips or the kind of error. The split matters: a locked,
// foreign or oversized file already fails in open(), while missing tables, views, computed columns
// and too many rows fail in load(). init() and cleanup() give every test its own folder and
// application index. makeStore() supplies the full store that three of the tests share, and the
// others write only what they need.
const char* const schema = R"sql(
CREATE TABLE ZLISTENTITY (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR, ZIDENTIFIER VARCHAR);
CREATE TABLE ZAPPLICATIONENTITY (Z_PK INTEGER PRIMARY KEY, ZBUNDLEIDENTIFIER VARCHAR, ZNAME VARCHAR);
CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZCREATEDAT TIMESTAMP, ZRAWPREVIEW BLOB,
                          ZDATA INTEGER, ZSOURCEAPPLICATION INTEGER, ZTITLE VARCHAR, ZOTHER VARCHAR);
CREATE TABLE ZITEMDATAENTITY (Z_PK INTEGER PRIMARY KEY, ZRAWPASTEBOARDITEMS BLOB);
)sql";

/// Every file of a folder with a digest of its bytes, to show that reading it changed nothing.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // A map keyed by full path compares the same whatever order the iterator visits the files in.
    // An added, removed or renamed file changes it just as changed bytes do.
    QMap<QString, QByteArray> files;
    // Hidden and system files are listed too, so a stray dot file left by the importer would show
    // up.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(file.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for every data row,
// so no store carries over from one row to the next. A slot ending in _data supplies the rows for
// the slot of the same name.
class TestPasteImporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storeBecomesTheExpectedImport();
    void sourceFolderStaysByteIdentical();
    void lockedSourceFailsWithinSeconds();
    void unusableStoresFail_data();
    void unusableStoresFail();
    void normalizesJsonPreviews_data();
    void normalizesJsonPreviews();
    void expandingStoresAreRefused_data();
    void expandingStoresAreRefused();
    void filesAreJudgedBeforeTheyAreCopied_data();
    void filesAreJudgedBeforeTheyAreCopied();

private:
    // A folder of its own below the root, beside the applications folder, so that a snapshot of it
    // holds the store's files alone.
    QString source() const { return m_folder->root() + u"/copied-over"_s; }
    QString database() const { return source() + u"/db.sqlite"_s; }
    // Resolves an application identifier through the desktop entry index to the URL of its desktop
    // file, or to nothing if it is not installed. The function captures this and reads
    // m_applications when it is called, so an importer must not use these options after cleanup().
    PasteImporter::Options options()
    {
        return {[this](const QString& id) -> std::optional<QUrl> {
                    const auto entry = m_applications->entry(id);
                    return entry ? std::optional(QUrl::fromLocalFile(entry->filePath)) : std::nullopt;
                },
                1s, 30s};
    }
    /// The store with its lists, applications and clips; `wal` leaves it in write-ahead-log mode.
    void makeStore(SQLite::Database& db);

    // Owns the directory that everything else here lives in, the indexed applications folder
    // included. It is declared first and so destroyed last.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Platform::DesktopEntryIndex> m_applications;
};

// Creates the source folder but no store in it. Each test decides for itself what db.sqlite is, or
// whether it exists at all.
void TestPasteImporter::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(QDir().mkpath(source()));
    const QString apps = m_folder->root() + u"/applications"_s;
    QVERIFY(QDir().mkpath(apps));
    // The file name without its suffix is the identifier that rows 1 and 3 of ZAPPLICATIONENTITY
    // carry. Row 2 names an application that has no file here and so counts as not installed.
    QFile entry(apps + u"/org.example.Editor.desktop"_s);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    // Closing flushes the text to disk, so the entry is complete before the index over this folder
    // is built.
    entry.close();
    m_applications = std::make_unique<Platform::DesktopEntryIndex>(QStringList{apps});
}

void TestPasteImporter::cleanup()
{
    // The index goes first because it was built over a directory that disappears with m_folder.
    m_applications.reset();
    m_folder.reset();
}

// Writes ten clips, of which the tests expect six to be imported. The first six sit in the one
// usable list and differ in where their text comes from. The last four each have one reason to be
// left out: the shared history, a list without a name, no list at all, and an impossible date.
void TestPasteImporter::makeStore(SQLite::Database& db)
{
    db.exec(schema);
    // Only 'Work' is expected as a folder. The others are a history and a links list, known by
    // their identifiers, a list without a name and one without an identifier.
    db.exec("INSERT INTO ZLISTENTITY VALUES (1, 'Work', 'work-id'), (2, 'History', 'sharedPasteboardHistory'),"
            "(3, 'Links', 'useful_links'), (4, NULL, 'nameless'), (5, 'No identifier', NULL)");
    // Row 1 is the only one both installed and named. Row 2 has a name but no desktop entry, and
    // row 3 has the installed identifier but no name, so clips pointing to either lose their
    // application.
    db.exec("INSERT INTO ZAPPLICATIONENTITY VALUES (1, 'org.example.Editor', 'Editor'),"
            "(2, 'com.example.NotHere', 'Absent'), (3, 'org.example.Editor', NULL)");
    SQLite::Statement data(db, "INSERT INTO ZITEMDATAENTITY VALUES (?, ?)");
    const auto addData = [&](int key, const QByteArray& archive) {
        // SQLite refuses new values for a statement that has run and was not reset, so the reset
        // has to come before the two binds.
        data.reset();
        data.bind(1, key);
        // The length is passed along because an archive is binary and may hold NUL bytes, at which
        // a plain C string would end.
        data.bind(2, archive.constData(), static_cast<int>(archive.size()));
        data.exec();
    };
    addData(1, ArchiveWriter::keyedArchive({u"from the archive"_s}, 1));
    // Here the text sits in a dictionary under NS.string instead of being a bare string as in row
    // 1. Both forms are expected to give their text.
    addData(2, ArchiveWriter::keyedArchive(
                   {Entry(std::map<QString, std::variant<QString, int>>{{u"NS.string"_s, u"mutable"_s}})}, 1));
    // Begins like a binary property list but cannot be parsed any further, so only the decoding
    // itself can find the damage.
    addData(3, QByteArray("bplist00 damaged"));
    SQLite::Statement item(db, "INSERT INTO ZITEMENTITY (ZLIST, ZCREATEDAT, ZRAWPREVIEW, ZDATA, ZSOURCEAPPLICATION, "
                               "ZTITLE) VALUES (?, ?, ?, ?, ?, ?)");
    // Inserts one clip. An argument without a value leaves its column NULL, which is not the same
    // as an empty one.
    const auto addItem = [&](std::optional<int> list, double created, std::optional<QByteArray> preview,
                             std::optional<int> dataKey, std::optional<int> app, std::optional<QString> title) {
        item.reset();
        // A reset keeps the bound values. Without this call a clip with no list, say, would
        // silently inherit the list of the clip inserted before it.
        item.clearBindings();
        if (list)
            item.bind(1, *list);
        item.bind(2, created);
        // An empty preview is stored as a blob of length zero and not as NULL, because constData()
        // never returns a null pointer. The clips below need both cases.
        if (preview)
            item.bind(3, preview->constData(), static_cast<int>(preview->size()));
        if (dataKey)
            item.bind(4, *dataKey);
        if (app)
            item.bind(5, *app);
        if (title)
            item.bind(6, title->toStdString());
        item.exec();
    };
    // The half second shows that fractions survive the conversion to milliseconds.
    addItem(1, 700'000'000.5, "hello", std::nullopt, 1, u"Greeting"_s);
    addItem(1, 700'000'001, "", 1, 2, std::nullopt);                             // empty preview, data row
    addItem(1, 700'000'002, QByteArray("\xff\xfe broken"), 2, std::nullopt, {}); // broken UTF-8 preview
    // 255 is 0x0000FF, so the expected text is #0000FF. Its application is row 3, the one without
    // a name.
    addItem(1, 700'000'003, R"({"type":"color","colorCode":255})", std::nullopt, 3, {});
    addItem(1, 700'000'004, std::nullopt, 3, 1, {}); // damaged archive
    addItem(1, 700'000'005, "", 99, 1, {});          // data row missing
    // From here on no clip may reach the import, although each has a readable preview and an
    // installed application. What is wrong is the list, or in the last one the date.
    addItem(2, 700'000'006, "in the shared history", std::nullopt, 1, {});
    addItem(4, 700'000'007, "in a nameless list", std::nullopt, 1, {});
    addItem(std::nullopt, 700'000'008, "in no list", std::nullopt, 1, {});
    // 1e300 seconds is far beyond what a 64-bit count of milliseconds can hold, so this date has
    // to be caught before it is converted.
    addItem(1, 1e300, "dated beyond any calendar", std::nullopt, 1, {});
}

void TestPasteImporter::storeBecomesTheExpectedImport()
{
    {
        // The inner scope closes the connection, so the store is complete on disk and unlocked
        // when the importer opens it.
        SQLite::Database db(database().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        makeStore(db);
    }
    auto importer = PasteImporter::open(source(), options());
    // The conditional reads error() only if there is no value, so the message can be formed
    // whether the check passes or fails.
    QVERIFY2(importer, qPrintable(importer ? QString() : importer.error().message));
    const auto loaded = importer->load();
    QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().message));

    // A failed QCOMPARE leaves the test function, which makes the access to element 0 below valid.
    QCOMPARE(loaded->folders.size(), 1u);
    const Importation::Folder& work = loaded->folders[0];
    QCOMPARE(work.name, u"Work"_s);
    // The lists table has no date column, so the folder gets the zero point of the store's clock,
    // which counts seconds from the start of 2001 in UTC.
    QCOMPARE(work.createdAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Icon and colour are checked only for being among the known ones. The importer may choose any
    // of them without breaking this test.
    QVERIFY(Folder::iconSymbols().contains(work.icon));
    QVERIFY(enumColorFromRawValue(work.color));
    // Only the installed application with a name comes along.
    QCOMPARE(loaded->apps.size(), 1u);
    QCOMPARE(loaded->apps[0].name, u"Editor"_s);
    QVERIFY(loaded->apps[0].bundleUrl.toLocalFile().endsWith(u"org.example.Editor.desktop"_s));

    QStringList texts;
    // Every clip must come out as plain text in the one folder, whatever its text was taken from,
    // and with a name that is set even where the store has no title.
    for (const Importation::Item& item : loaded->items) {
        texts.append(item.string);
        QCOMPARE(item.itemType, ItemType::text);
        QCOMPARE(item.pbType, u"public.plain-text"_s);
        QCOMPARE(item.collectionId, work.id);
        QVERIFY(item.name && !item.contentLinkTitle && !item.contentLinkUrl);
    }
    // The order is that of the rows in makeStore(). The damaged archive with a NULL preview gives
    // the placeholder, while the empty preview whose data row is missing stays empty.
    QCOMPARE(texts, (QStringList{u"hello"_s, u"from the archive"_s, u"mutable"_s, u"#0000FF"_s, u"<unavailable>"_s,
                                 QString()}));
    const Importation::Item& first = loaded->items[0];
    QCOMPARE(first.name, std::optional(u"Greeting"_s));
    QCOMPARE(first.appName, u"Editor"_s);
    // The first number is 1 January 2001 in Unix milliseconds and the second is 700000000.5
    // seconds in milliseconds. Together they make 1678307200500.
    QCOMPARE(first.createdAt.toMSecsSinceEpoch(), 978'307'200'000 + 700'000'000'500);
    // A NULL title becomes a name that is present but empty, not a missing one.
    QCOMPARE(loaded->items[1].name, std::optional(QString()));
    // Not installed, nameless or unknown: the clip counts as the program's own.
    QCOMPARE(loaded->items[1].appName, u"Clipnest"_s);
    QCOMPARE(loaded->items[3].appName, u"Clipnest"_s);
}

void TestPasteImporter::sourceFolderStaysByteIdentical()
{
    // A live store: its newest rows are still in the write-ahead log, which the copy must take along.
    SQLite::Database db(database().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The mode is switched before any table exists, so the schema goes to the log along with the
    // rows. A copy of db.sqlite alone would lack the tables.
    db.exec("PRAGMA journal_mode = WAL");
    // Without this SQLite would move the log into the main file by itself once it has grown
    // enough, and the test would no longer depend on the log being copied. The open connection
    // matters as well, since closing the last one checkpoints the log and deletes it.
    db.exec("PRAGMA wal_autocheckpoint = 0");
    makeStore(db);
    QVERIFY(QFile::exists(database() + u"-wal"_s));
    const auto before = snapshot(source());
    // The second run shows that the first left nothing behind that would hinder another import or
    // change its result.
    for (int run = 0; run < 2; ++run) {
        auto importer = PasteImporter::open(source(), options());
        QVERIFY(importer);
        const auto loaded = importer->load();
        QVERIFY(loaded);
        QCOMPARE(loaded->items.size(), 6u);
    }
    QCOMPARE(snapshot(source()), before);

    // A store without journal files gets none beside it.
    QFile::remove(database() + u"-wal"_s);
    QFile::remove(database() + u"-shm"_s);
    // The second store uses the default rollback journal, and its connection is closed before the
    // listing is taken, so db.sqlite is expected to stand alone.
    const QString plain = source() + u"/plain"_s;
    QVERIFY(QDir().mkpath(plain));
    {
        SQLite::Database other(QString(plain + u"/db.sqlite"_s).toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec(schema);
    }
    const QStringList files = QDir(plain).entryList(QDir::Files);
    auto importer = PasteImporter::open(plain, options());
    QVERIFY(importer);
    // The tables exist but hold no rows, so this also shows that an empty store loads without an
    // error.
    QVERIFY(importer->load());
    QCOMPARE(QDir(plain).entryList(QDir::Files), files);
}

void TestPasteImporter::lockedSourceFailsWithinSeconds()
{
    {
        SQLite::Database db(database().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        makeStore(db);
    }
    // The other program, mid-write: another process holds the store's write lock.
    QProcess writer;
    // Needs the sqlite3 command line shell on the path. A second process gives real contention for
    // the file lock, as another running program would.
    writer.start(u"sqlite3"_s, {database()});
    QVERIFY(writer.waitForStarted());
    const QString marker = m_folder->root() + u"/locked"_s;
    // BEGIN EXCLUSIVE keeps readers out too, not only writers. The shell works through its input
    // in order, so once the marker file exists the lock is already held.
    writer.write("BEGIN EXCLUSIVE;\nINSERT INTO ZLISTENTITY (ZNAME) VALUES ('x');\n.shell touch '" +
                 QFile::encodeName(marker) + "'\n");
    QTRY_VERIFY(QFile::exists(marker));

    QElapsedTimer clock;
    // Started only when the lock is certain, so the time the other process needs to start does not
    // count.
    clock.start();
    const auto importer = PasteImporter::open(source(), options());
    QVERIFY(!importer);
    QCOMPARE(importer.error().kind, ExchangeError::Kind::busy);
    // options() passes one second as its first duration. Five seconds leave room for a slow
    // machine but still catch an open() that waits without end.
    QVERIFY(clock.elapsed() < 5000);

    writer.write("COMMIT;\n.quit\n");
    writer.closeWriteChannel();
    // Once the process has ended its lock is gone. Opening the same store again then shows that
    // nothing but the lock was in the way.
    QVERIFY(writer.waitForFinished());
    QVERIFY(PasteImporter::open(source(), options()));
}

void TestPasteImporter::unusableStoresFail_data()
{
    QTest::addColumn<QByteArray>("contents");
    // Tells the two moments of failure apart: false means open() already refuses, true means the
    // store opens and load() fails.
    QTest::addColumn<bool>("opens");
    // Empty contents stand for no file at all, because the test then writes none.
    QTest::newRow("no store in the folder") << QByteArray() << false;
    QTest::newRow("not a database") << QByteArray("just some text, long enough to be a header of sorts") << false;
    QTest::newRow("database without the tables") << QByteArray("empty database") << true;
}

void TestPasteImporter::unusableStoresFail()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, opens);
    // This text is a marker and never reaches the disk. A real database with one unrelated table
    // is created in its place.
    if (contents == "empty database") {
        SQLite::Database db(database().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE other (x)");
    } else if (!contents.isEmpty()) {
        QFile file(database());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    auto importer = PasteImporter::open(source(), options());
    QCOMPARE(bool(importer), opens);
    if (!importer) {
        QCOMPARE(importer.error().kind, ExchangeError::Kind::unreadable);
        return;
    }
    const auto loaded = importer->load();
    QVERIFY(!loaded);
    // The message has to name the missing table, so that the user learns more than that the import
    // failed.
    QVERIFY(loaded.error().message.contains(u"ZLISTENTITY"_s));
}

void TestPasteImporter::expandingStoresAreRefused_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("refusal");
    // The three tables other than ZITEMENTITY are valid, so each row is refused for its clips
    // table alone. The single list also serves the computed preview row, which inserts one clip
    // per list.
    const QString others = u"CREATE TABLE ZLISTENTITY (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR, ZIDENTIFIER VARCHAR);"
                           u"INSERT INTO ZLISTENTITY VALUES (1, 'Work', 'work-id');"
                           u"CREATE TABLE ZAPPLICATIONENTITY (Z_PK INTEGER PRIMARY KEY, ZBUNDLEIDENTIFIER, ZNAME);"
                           u"CREATE TABLE ZITEMDATAENTITY (Z_PK INTEGER PRIMARY KEY, ZRAWPASTEBOARDITEMS BLOB);"_s;
    // A few hundred bytes of schema that would make gigabytes of clips.
    QTest::newRow("clips from a view") << others +
                                              u"CREATE VIEW ZITEMENTITY AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                              u"SELECT i + 1 FROM n) SELECT 1 AS ZLIST, 7e8 AS ZCREATEDAT, "
                                              u"printf('%.*c', 1000000, 'x') AS ZRAWPREVIEW, NULL AS ZDATA, "
                                              u"NULL AS ZSOURCEAPPLICATION, NULL AS ZTITLE FROM n"_s
                                       << u"ZITEMENTITY is not a plain table"_s;
    // A virtual column is computed whenever it is read. The one clip takes almost no space in the
    // file but would yield a preview of 1000000 characters.
    QTest::newRow("a computed preview")
        << others + u"CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZCREATEDAT TIMESTAMP, "
                    u"ZRAWPREVIEW BLOB GENERATED ALWAYS AS (printf('%.*c', 1000000, 'x')) VIRTUAL, ZDATA INTEGER, "
                    u"ZSOURCEAPPLICATION INTEGER, ZTITLE VARCHAR);"
                    u"INSERT INTO ZITEMENTITY (ZLIST, ZCREATEDAT) SELECT 1, 7e8 FROM ZLISTENTITY;"_s
        << u"ZITEMENTITY has computed columns"_s;
    // One row more than the limit. All of them belong to list 2, which does not exist here, so
    // rows count towards the limit even if none would be imported.
    QTest::newRow("more rows than an import takes")
        << others +
               u"CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZCREATEDAT TIMESTAMP, "
               u"ZRAWPREVIEW BLOB, ZDATA INTEGER, ZSOURCEAPPLICATION INTEGER, ZTITLE VARCHAR);"
               u"INSERT INTO ZITEMENTITY (ZLIST, ZCREATEDAT, ZRAWPREVIEW) WITH RECURSIVE n(i) AS (SELECT 1 UNION "
               u"ALL SELECT i + 1 FROM n LIMIT %1) SELECT 2, 7e8, 'x' FROM n;"_s.arg(PasteImporter::maximumRows + 1)
        << u"more than %1 rows"_s.arg(PasteImporter::maximumRows);
}

void TestPasteImporter::expandingStoresAreRefused()
{
    QFETCH(QString, schema);
    QFETCH(QString, refusal);
    {
        SQLite::Database db(database().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(schema.toStdString());
    }
    auto importer = PasteImporter::open(source(), options());
    // The file is a sound database and opens. The refusal has to come from load(), which looks at
    // the tables.
    QVERIFY(importer);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto loaded = importer->load();
    QVERIFY(!loaded);
    QVERIFY2(loaded.error().message.contains(refusal), qPrintable(loaded.error().message));
    // options() passes thirty seconds as its last duration. Staying below twenty shows that the
    // schema was refused for what it is, not given up on after reading for a long time.
    QVERIFY2(elapsed.elapsed() < 20'000, "the load ran to its deadline");
}

void TestPasteImporter::filesAreJudgedBeforeTheyAreCopied_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("kind");
    // The shift is done in 64 bits because 3 GiB is 3221225472, more than an int holds. The file
    // is all zeros, and the expected kind shows that a wrong header counts before the size does.
    QTest::newRow("3 GiB of nothing") << QByteArray() << (qint64(3) << 30) << int(ExchangeError::Kind::unreadable);
    // The explicit length keeps the final NUL, which is part of the header: fifteen characters and
    // the NUL make sixteen bytes.
    QTest::newRow("a store's header, then 3 GiB")
        << QByteArray("SQLite format 3\0", 16) << (qint64(3) << 30) << int(ExchangeError::Kind::tooLarge);
}

void TestPasteImporter::filesAreJudgedBeforeTheyAreCopied()
{
    QFETCH(QByteArray, header);
    QFETCH(qint64, size);
    QFETCH(int, kind);
    QFile file(database());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The header goes in first and resize() then extends the file behind it, so the bytes at the
    // start stay as written.
    file.write(header);
    QVERIFY(file.resize(size)); // sparse: costs no disk
    file.close();
    const QString cache = Platform::Paths::cacheDir();
    const auto importer = PasteImporter::open(source(), options());
    QVERIFY(!importer);
    QCOMPARE(int(importer.error().kind), kind);
    QVERIFY(!importer.error().message.isEmpty());
    // Nothing of it was copied.
    QDirIterator copies(cache, {u"db.sqlite*"_s}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!copies.hasNext());
}

void TestPasteImporter::normalizesJsonPreviews_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << u"plain"_s << u"plain"_s;
    QTest::newRow("colour") << uR"({"type":"color","colorCode":255})"_s << u"#0000FF"_s;
    // 16777471 is 0x10000FF. Its lowest 24 bits are 0x0000FF, the same colour as in the row above.
    QTest::newRow("colour beyond 24 bits keeps its lowest")
        << uR"({"type":"color","colorCode":16777471})"_s << u"#0000FF"_s;
    // A code that is negative or, as in the next row, not whole is no colour. The object's text is
    // used in its place.
    QTest::newRow("negative colour") << uR"({"type":"color","colorCode":-1,"text":"t"})"_s << u"t"_s;
    QTest::newRow("fractional colour") << uR"({"type":"color","colorCode":2.5,"text":"t"})"_s << u"t"_s;
    // Neither a usable code nor a text to fall back on, so the result is empty and the raw JSON is
    // not shown.
    QTest::newRow("colour too large for any number") << uR"({"type":"color","colorCode":1e300})"_s << QString();
    QTest::newRow("text of another type") << uR"({"type":"link","text":"abc"})"_s << u"abc"_s;
    QTest::newRow("neither text nor colour") << uR"({"type":"color"})"_s << QString();
    // Only a JSON object is interpreted. Anything else, broken JSON and arrays included, is the
    // clip's own text and passes through unchanged.
    QTest::newRow("brace but no JSON") << u"{not json"_s << u"{not json"_s;
    QTest::newRow("a list is no object") << u"[1]"_s << u"[1]"_s;
}

void TestPasteImporter::normalizesJsonPreviews()
{
    QFETCH(QString, preview);
    QFETCH(QString, text);
    QCOMPARE(PasteImporter::normalizeText(preview), text);
}

QTEST_GUILESS_MAIN(TestPasteImporter)
#include "TestPasteImporter.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Platform/store/FRCHandler.h"
#include "Platform/store/FetchedResultsController.h"
#include "Platform/store/Store.h"
#include "Platform/store/StoreConnection.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <atomic>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;
using namespace Platform;
using Op = Predicate::Operator;

namespace
{

// The flags line up with the schema and the tests: title alone sets the fourth field and is the
// one column Note_search covers; data alone sets the third, and fetched objects are expected to
// arrive without it. Keep the attribute names in step with the columns of noteSchema.
const EntityDescription noteEntity{
    u"Note"_s,
    {
        {u"title"_s, AttributeType::string, false, true},
        {u"body"_s, AttributeType::string},
        {u"created"_s, AttributeType::date},
        {u"pinned"_s, AttributeType::boolean},
        {u"size"_s, AttributeType::int64},
        {u"tag"_s, AttributeType::uuid},
        {u"link"_s, AttributeType::url},
        {u"data"_s, AttributeType::bytes, true},
    },
};

// Note_search stores no text of its own (content = ''), so taking a row out means handing FTS5 the
// same folded title that went in; a different text would leave stale entries behind. casefold is
// not built into SQLite, so a connection that lacks it cannot delete a note or change a title.
// There is no insert trigger: a row added by plain SQL stays out of the index. The tokenizer can
// be case-sensitive because the text is folded beforehand.
const QString noteSchema = uR"(
CREATE TABLE "Note" ("title" TEXT, "body" TEXT, "created" INTEGER, "pinned" INTEGER NOT NULL DEFAULT 0,
                     "size" INTEGER NOT NULL DEFAULT 0, "tag" TEXT, "link" TEXT, "data" BLOB);
CREATE VIRTUAL TABLE "Note_search" USING fts5("title", content = '', tokenize = 'trigram case_sensitive 1');
CREATE TRIGGER "Note_search_delete" AFTER DELETE ON "Note" BEGIN
    INSERT INTO "Note_search" ("Note_search", rowid, "title") VALUES ('delete', old.rowid, casefold(old."title"));
END;
CREATE TRIGGER "Note_search_update" AFTER UPDATE OF "title" ON "Note" BEGIN
    INSERT INTO "Note_search" ("Note_search", rowid, "title") VALUES ('delete', old.rowid, casefold(old."title"));
    INSERT INTO "Note_search" (rowid, "title") VALUES (new.rowid, casefold(new."title"));
END;
)"_s;

// The model holds a pointer to the entity, which must therefore outlive any store opened with it;
// noteEntity does, being a namespace-scope constant. The second list holds the schema steps in
// order, here a single one, and migratesForward appends another.
StoreModel noteModel()
{
    return StoreModel{{&noteEntity}, {noteSchema}};
}

// Asks Paths::dataDir() on each call instead of caching, so the path follows the data folder of
// the running test. Tests that open the file themselves use this too and so reach the same file as
// init().
QString storePath()
{
    return QDir(Paths::dataDir()).filePath(u"Notes.sqlite"_s);
}

// Without a body argument the value is an invalid QVariant, which the tests treat as no value.
// Pass an empty string to get a body that exists but is empty; the two match different predicates.
Values note(const QString& title, qint64 createdMs = 0, const QVariant& body = {})
{
    return {{u"title"_s, title}, {u"created"_s, QDateTime::fromMSecsSinceEpoch(createdMs, Qt::UTC)}, {u"body"_s, body}};
}

// A missing title and an empty one both come out as an empty string here, so a test that has to
// tell them apart must look at the value itself.
QStringList titles(const std::vector<ManagedObject>& objects)
{
    QStringList result;
    for (const ManagedObject& object : objects)
        result.append(object.value(u"title"_s).toString());
    return result;
}

// Sorting by created gives the lists compared below a fixed order. Notes with equal dates fall
// back to insertion order, as sortsLimitsOffsetsAndCounts spells out.
FetchRequest byCreated(std::optional<Predicate> predicate = std::nullopt)
{
    FetchRequest request(u"Note"_s);
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{u"created"_s, true}};
    return request;
}

/// The stored note as the handler's record type.
struct NoteRecord
{
    static inline const QString entityName = u"Note"_s;
    QString title;
    static NoteRecord fromObject(const ManagedObject& object) { return {object.value(u"title"_s).toString()}; }
};

// The default options make the comparison exact, case included; tests of folding pass
// Predicate::caseInsensitive.
Predicate compare(const QString& key, Op op, const QVariant& value, int options = Predicate::noOptions)
{
    return Predicate::comparison(KeyPath(key), op, value, options);
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// every run starts with an empty store in a fresh folder. Work on a context goes through
// performAndWait. A failing QVERIFY or QCOMPARE returns from the function it stands in, so inside
// such a block it leaves just the lambda and the test function goes on after it.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storesEveryAttributeTypeReadablyForTheSqliteTool();
    void predicatesMatch_data();
    void predicatesMatch();
    void builderKeepsItsShape();
    void handlerDeliversWholeLists();
    void searchValuesMatchOnlyThemselves_data();
    void searchValuesMatchOnlyThemselves();
    void sortsLimitsOffsetsAndCounts();
    void searchPageIsTheSameWhereverItsMatchesLie_data();
    void searchPageIsTheSameWhereverItsMatchesLie();
    void readHandsOverTheStoredBytes();
    void unsavedChangesStayInvisibleToOtherContexts();
    void everyRowOfACommitIsFoundBySearch();
    void textsAreStoredAndFoundWhateverTheirForm_data();
    void textsAreStoredAndFoundWhateverTheirForm();
    void textPrefixCutsOnlyItsAttribute();
    void controllerReportsChangesWithoutARefetch();
    void batchDeleteReachesTheController();
    void lookupsOfDeletedOrForeignObjectsFail();
    void differenceReportsFewestMoves_data();
    void differenceReportsFewestMoves();
    void unreadableFileIsKeptAside_data();
    void unreadableFileIsKeptAside();
    void damagedFileIsKeptAsideButADamagedSearchIndexIsNot_data();
    void damagedFileIsKeptAsideButADamagedSearchIndexIsNot();
    void migratesForward();
    void pathThatIsNoFileStaysInPlace();
    void longLogIsCopiedBackIntoTheFile_data();
    void longLogIsCopiedBackIntoTheFile();
    void namesWhatTheSqliteLibraryLacks();

private:
    // Declared in this order so that destruction, which runs backwards, lets go of the context
    // first, then the store, then the folder holding the file. cleanup() follows the same order.
    std::unique_ptr<TestDataFolder> m_folder;
    std::shared_ptr<Store> m_store;
    std::shared_ptr<Context> m_context;
};

// The folder has to exist before storePath() is asked for. The conditional in the message keeps
// error() from being read after a successful open, since the message argument may be evaluated
// either way; the same pattern recurs below.
void TestStore::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    auto store = Store::open(storePath(), noteModel());
    QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
    m_store = *store;
    m_context = *m_store->newContext(u"Test.Context"_s);
}

// Releases users before what they use: the context works on the store, and the store has its file
// in the folder.
void TestStore::cleanup()
{
    m_context.reset();
    m_store.reset();
    m_folder.reset();
}

// Checks the values twice: read back through the context, then through the sqlite3 command-line
// tool, which must be installed on the test machine. The second look pins the format in the file,
// which a round trip through the same code could not.
void TestStore::storesEveryAttributeTypeReadablyForTheSqliteTool()
{
    const QUuid tag = QUuid::createUuid();
    // The odd 123 milliseconds show that dates keep more than whole seconds; the same number
    // appears in the tool's output below.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const QUrl link(u"https://example.org/a b?q=ü"_s);
    // The length is given because the bytes begin with a NUL, at which a plain C string would end.
    // Two control bytes and the six letters make 8.
    const QByteArray data("\0\1binary", 8);
    ObjectId id;
    m_context->performAndWait([&] {
        id = *m_context->insert(u"Note"_s, {{u"title"_s, u"Grüße"_s},
                                            {u"created"_s, created},
                                            {u"pinned"_s, true},
                                            {u"size"_s, qint64(1) << 40},
                                            {u"tag"_s, tag},
                                            {u"link"_s, link},
                                            {u"data"_s, data}});
        // The tool started below is another process and sees committed rows only, so the save has
        // to come first.
        QVERIFY(m_context->save());
        const ManagedObject object = *m_context->existingObject(id);
        QCOMPARE(object.value(u"title"_s), QVariant(u"Grüße"_s));
        QCOMPARE(object.value(u"created"_s).toDateTime(), created);
        QCOMPARE(object.value(u"pinned"_s), QVariant(true));
        QCOMPARE(object.value(u"size"_s).toLongLong(), qint64(1) << 40);
        QCOMPARE(object.value(u"tag"_s).toUuid(), tag);
        QCOMPARE(object.value(u"link"_s).toUrl(), link);
        QVERIFY(!object.value(u"body"_s).isValid());
        QVERIFY(!object.value(u"data"_s).isValid()); // bulk data is read on demand
        // value() fetches a single attribute by object id, which is how the bytes left out of the
        // fetched object are reached.
        QCOMPARE(m_context->value(id, u"data"_s)->toByteArray(), data);
    });
    QProcess sqlite;
    sqlite.start(u"sqlite3"_s, {storePath(), u"SELECT title, tag, created FROM Note"_s});
    QVERIFY(sqlite.waitForFinished());
    // The tool separates columns with a bar by default. The expected line fixes three formats:
    // text as UTF-8, a UUID in upper case without braces, and a date as an integer count of
    // milliseconds since 1970. trimmed() drops the line end.
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(),
             u"Grüße|"_s + tag.toString(QUuid::WithoutBraces).toUpper() + u"|1700000000123"_s);
}

// Expected titles refer to the three notes predicatesMatch inserts: Apple pie (date 1000, the only
// one with a body, "Buttery crust"), ΣΊΣΥΦΟΣ (1500, the only pinned one) and Straße (3000). Lists
// are in date order, whatever order a predicate names its values in.
void TestStore::predicatesMatch_data()
{
    QTest::addColumn<Predicate>("predicate");
    QTest::addColumn<QStringList>("titles");
    const auto ci = Predicate::caseInsensitive;
    QTest::newRow("equal") << compare(u"title"_s, Op::equalTo, u"Apple pie"_s) << QStringList{u"Apple pie"_s};
    QTest::newRow("equal is exact") << compare(u"title"_s, Op::equalTo, u"apple pie"_s) << QStringList{};
    // In plain SQL a comparison of NULL with 'x' yields NULL and would drop the two notes without
    // a body. Here a missing value counts as different, so all three match.
    QTest::newRow("not equal keeps missing values")
        << compare(u"body"_s, Op::notEqualTo, u"x"_s) << QStringList{u"Apple pie"_s, u"ΣΊΣΥΦΟΣ"_s, u"Straße"_s};
    QTest::newRow("nil") << compare(u"body"_s, Op::equalTo, QVariant()) << QStringList{u"ΣΊΣΥΦΟΣ"_s, u"Straße"_s};
    QTest::newRow("not nil") << compare(u"body"_s, Op::notEqualTo, QVariant()) << QStringList{u"Apple pie"_s};
    // 1000 and 1500 lie below 2000, 3000 does not. The QDateTime is in local time while the stored
    // ones are in UTC; what counts is the instant.
    QTest::newRow("date before") << compare(u"created"_s, Op::lessThan, QDateTime::fromMSecsSinceEpoch(2000))
                                 << QStringList{u"Apple pie"_s, u"ΣΊΣΥΦΟΣ"_s};
    QTest::newRow("in") << compare(u"title"_s, Op::in, QVariantList{u"Straße"_s, u"none"_s})
                        << QStringList{u"Straße"_s};
    // An empty list contains nothing, so the request must succeed with no rows instead of failing.
    QTest::newRow("empty in") << compare(u"title"_s, Op::in, QVariantList{}) << QStringList{};
    // The needle ends in the final sigma ς where the title has a capital Σ. Both fold to σ, so
    // this passes only if title and needle go through full folding and not an ASCII one.
    QTest::newRow("contains, indexed, folding Greek")
        << compare(u"title"_s, Op::contains, u"σίσυφος"_s, ci) << QStringList{u"ΣΊΣΥΦΟΣ"_s};
    // One character makes no trigram, so the index cannot answer this and the match has to be
    // found in the titles themselves.
    QTest::newRow("contains, short, folding")
        << compare(u"title"_s, Op::contains, u"ß"_s, ci) << QStringList{u"Straße"_s};
    QTest::newRow("contains is case-sensitive without the flag")
        << compare(u"title"_s, Op::contains, u"apple"_s) << QStringList{};
    // Note_search does not cover body, so the folding has to work without the index as well.
    QTest::newRow("contains on an unindexed attribute, folding")
        << compare(u"body"_s, Op::contains, u"CRUST"_s, ci) << QStringList{u"Apple pie"_s};
    QTest::newRow("begins with") << compare(u"title"_s, Op::beginsWith, u"Str"_s) << QStringList{u"Straße"_s};
    QTest::newRow("ends with, folding") << compare(u"title"_s, Op::endsWith, u"PIE"_s, ci)
                                        << QStringList{u"Apple pie"_s};
    // For the two notes without a body, contains is false and its negation true. Left to SQL's
    // NULL logic, NOT would give NULL and both notes would be lost.
    QTest::newRow("not of a missing value is true")
        << Predicate::compound(Predicate::LogicalType::notType, {compare(u"body"_s, Op::contains, u"crust"_s)})
        << QStringList{u"ΣΊΣΥΦΟΣ"_s, u"Straße"_s};
    // Straße matches by title and ΣΊΣΥΦΟΣ by its pin; the result follows the dates, 1500 before
    // 3000, and not the order of the two branches.
    QTest::newRow("or") << Predicate::compound(
                               Predicate::LogicalType::orType,
                               {compare(u"title"_s, Op::equalTo, u"Straße"_s), compare(u"pinned"_s, Op::equalTo, true)})
                        << QStringList{u"ΣΊΣΥΦΟΣ"_s, u"Straße"_s};
    // The usual neutral elements: a conjunction of nothing is true, and a disjunction of nothing,
    // in the next row, is false. Code that builds a predicate from a possibly empty list depends
    // on the difference.
    QTest::newRow("empty and matches all") << Predicate::compound(Predicate::LogicalType::andType, {})
                                           << QStringList{u"Apple pie"_s, u"ΣΊΣΥΦΟΣ"_s, u"Straße"_s};
    QTest::newRow("empty or matches none") << Predicate::compound(Predicate::LogicalType::orType, {}) << QStringList{};
}

// The notes are not saved: a context's fetch includes its own pending inserts, and this test
// relies on that.
void TestStore::predicatesMatch()
{
    QFETCH(Predicate, predicate);
    QFETCH(QStringList, titles);
    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"Apple pie"_s, 1000, u"Buttery crust"_s)));
        auto pinned = note(u"ΣΊΣΥΦΟΣ"_s, 1500);
        pinned.emplace_back(u"pinned"_s, true);
        QVERIFY(m_context->insert(u"Note"_s, pinned));
        QVERIFY(m_context->insert(u"Note"_s, note(u"Straße"_s, 3000)));
        auto fetched = m_context->fetch(byCreated(predicate));
        QVERIFY2(fetched, qPrintable(fetched ? QString() : fetched.error().message));
        // QFETCH declares a local named titles that hides the helper function, hence the leading
        // colons.
        QCOMPARE(::titles(*fetched), titles);
    });
}

// The first half checks the predicate tree and its text form without a store; the second runs the
// same builders against notes whose bodies are empty, missing and filled.
void TestStore::builderKeepsItsShape()
{
    // An "and" around a single predicate must stay a compound with one child and not collapse into
    // that child.
    const Predicate one = Predicate::andPredicate({Predicate::isNil(KeyPath(u"body"_s))});
    QCOMPARE(one.kind(), Predicate::Kind::compound);
    QCOMPARE(one.subpredicates().size(), 1u);
    const Predicate negated = Predicate::notPredicate(Predicate::isTrue(KeyPath(u"pinned"_s)));
    QCOMPARE(negated.logicalType(), Predicate::LogicalType::notType);
    QCOMPARE(negated.subpredicates().size(), 1u);
    QCOMPARE(Predicate::isNil(KeyPath(u"body"_s)).format(), u"body == nil"_s);
    QCOMPARE(Predicate::isNotEmpty(KeyPath(u"title"_s)).format(), u"title != \"\""_s);
    QCOMPARE(Predicate::comparison(KeyPath::self(), Op::equalTo, {}).keyPath().path(), u"SELF"_s);

    m_context->performAndWait([&] {
        // Written as an empty string, unlike the next note, which has no body at all. isEmpty must
        // find this one alone and isNil the other alone.
        QVERIFY(m_context->insert(u"Note"_s, note(u"empty body"_s, 1, QString(u""_s))));
        QVERIFY(m_context->insert(u"Note"_s, note(u"no body"_s, 2)));
        QVERIFY(m_context->insert(u"Note"_s, {{u"title"_s, u"pinned"_s},
                                              {u"pinned"_s, true},
                                              {u"body"_s, u"b"_s},
                                              {u"created"_s, QDateTime::fromMSecsSinceEpoch(3, Qt::UTC)}}));
        const auto matching = [&](const Predicate& predicate) {
            return ::titles(*m_context->fetch(byCreated(predicate)));
        };
        QCOMPARE(matching(Predicate::isNil(KeyPath(u"body"_s))), QStringList{u"no body"_s});
        QCOMPARE(matching(Predicate::isEmpty(KeyPath(u"body"_s))), QStringList{u"empty body"_s});
        // "no body" fails the first condition and "pinned" the second. "empty body" was inserted
        // without a pinned value and still counts as false, in line with the column's default of
        // 0.
        QCOMPARE(matching(Predicate::andPredicate(
                     {Predicate::isNotNil(KeyPath(u"body"_s)), Predicate::isFalse(KeyPath(u"pinned"_s))})),
                 QStringList{u"empty body"_s});
        QCOMPARE(matching(Predicate::orPredicate(
                     {Predicate::isNil(KeyPath(u"body"_s)), Predicate::isTrue(KeyPath(u"pinned"_s))})),
                 (QStringList{u"no body"_s, u"pinned"_s}));
    });
}

// Follows one handler through its life: first delivery, a repeated observe, a changed request, a
// new note, a failed fetch, a move to another context and its release. The lists are filled on the
// context's queue and read here after drain() has waited for that queue.
void TestStore::handlerDeliversWholeLists()
{
    m_context->performAndWait([&] {
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_context->insert(u"Note"_s, note(u"note %1"_s.arg(i), i)));
    });
    auto handler = FRCHandler<NoteRecord>::create();
    std::vector<QStringList> lists;
    bool onMainThread = false;
    handler->onUpdate = [&](const std::vector<NoteRecord>& records) {
        // Collected with |= so that a single delivery on the main thread, at any point of the
        // test, fails the check at the end.
        onMainThread |= QThread::currentThread() == QCoreApplication::instance()->thread();
        QStringList list;
        for (const NoteRecord& record : records)
            list.append(record.title);
        lists.push_back(list);
    };
    // A change is refreshed in one task of the context's queue and delivered in the next.
    const auto drain = [&] {
        // Two empty blocks, because waiting for the refresh alone would return before the delivery
        // it queues has run.
        m_context->performAndWait([] {});
        m_context->performAndWait([] {});
    };
    handler->observe(m_context, byCreated());
    drain();
    QCOMPARE(lists.size(), 1u);
    QCOMPARE(lists.back().size(), 4);

    const auto firstController = handler->frc;
    // Observing the same context again leaves the request alone. Had the filter for "none" taken
    // effect, the last list would be empty instead of still holding four titles; update() is the
    // way to change a request.
    handler->observe(m_context, byCreated(compare(u"title"_s, Op::equalTo, u"none"_s)));
    drain();
    QCOMPARE(handler->frc, firstController); // same context: kept, its request too
    QCOMPARE(lists.back().size(), 4);

    FetchRequest narrower = byCreated(compare(u"title"_s, Op::beginsWith, u"note"_s));
    narrower.fetchLimit = 2;
    handler->update(narrower);
    drain();
    QCOMPARE(lists.back(), (QStringList{u"note 0"_s, u"note 1"_s}));

    // A date of -1 ms sorts ahead of note 0. With the limit of 2 still in force, the new note
    // pushes note 1 out of the window, so the handler has to apply the limit again after a change.
    // The insert is not saved, yet it is reported.
    m_context->performAndWait([&] { QVERIFY(m_context->insert(u"Note"_s, note(u"note first"_s, -1))); });
    drain();
    QCOMPARE(lists.back(), (QStringList{u"note first"_s, u"note 0"_s}));

    // A failed fetch delivers nothing.
    const size_t delivered = lists.size();
    handler->update(FetchRequest(u"Note"_s));
    // Changes the controller's request behind the handler's back to sort by an attribute Note does
    // not have, so that the refetch fails where update() had succeeded.
    handler->frc->fetchRequest().sortDescriptors = {{u"missing"_s, true}};
    handler->refetch();
    drain();
    QCOMPARE(lists.size(), delivered + 1); // only the update's own fetch delivered

    // Another context replaces the controller; the first stops reporting to the handler.
    auto other = *m_store->newContext(u"Test.Other"_s);
    handler->frc->fetchRequest().sortDescriptors = {};
    handler->observe(other, byCreated());
    QVERIFY(handler->frc != firstController);

    // A handler released before its delivery runs is simply not called.
    other->performAndWait([&] {
        // Both calls share one block: while it occupies the queue, the delivery scheduled by
        // refetch() cannot start, so the handler is already gone by the time its turn comes.
        handler->refetch();
        handler.reset();
    });
    const size_t before = lists.size();
    other->performAndWait([] {});
    QCOMPARE(lists.size(), before);
    QVERIFY(!onMainThread);
}

// Each value means something in at least one syntax a search may pass through: quotes, comments
// and statements in SQL, % and _ in LIKE patterns, quotes, OR and column filters in FTS5 queries,
// and the backslash as an escape character.
void TestStore::searchValuesMatchOnlyThemselves_data()
{
    QTest::addColumn<QString>("search");
    for (const QString& value : {u"' OR 1=1 --"_s, u"%"_s, u"_"_s, u"a%c"_s, u"\"quoted\" OR x"_s, u"{title} : x"_s,
                                 u"\\"_s, u"'); DROP TABLE Note; --"_s})
        QTest::newRow(qPrintable(value)) << value;
}

void TestStore::searchValuesMatchOnlyThemselves()
{
    QFETCH(QString, search);
    m_context->performAndWait([&] {
        // The first three titles are decoys. Read as a pattern, a%c would match "abc" and _ any
        // title; read as an FTS5 query, the values ending in x would ask for "x". The last title
        // wraps the search text, and the body repeats the title so that both columns can be
        // searched.
        for (const QString& title : QStringList{u"plain"_s, u"abc"_s, u"x"_s, u"wrapped "_s + search + u" text"_s})
            QVERIFY(m_context->insert(u"Note"_s, note(title, 0, title)));
        // title has the index and body does not, and both run with and without folding, so four
        // ways of searching must agree.
        for (const QString& key : {u"title"_s, u"body"_s})
            for (int options : {int(Predicate::noOptions), int(Predicate::caseInsensitive)}) {
                auto fetched = m_context->fetch(byCreated(compare(key, Op::contains, search, options)));
                QVERIFY2(fetched, qPrintable(fetched ? QString() : fetched.error().message));
                QCOMPARE(::titles(*fetched), QStringList{u"wrapped "_s + search + u" text"_s});
                // The value never stands alone as a title or body, so equality finds nothing; a
                // condition such as OR 1=1 taking effect would count notes here.
                QCOMPARE(*m_context->count(byCreated(compare(key, Op::equalTo, search, options))), 0);
            }
        // All four notes are still there, so none of the searches ran as a statement.
        QCOMPARE(*m_context->count(FetchRequest(u"Note"_s)), 4);
    });
}

// Dates repeat every five notes, so 4 and 9 share 400, 3 and 8 share 300, and so on. Newest first,
// with ties reversed too, the order is 9, 4, 8, 3, 7, 2 and onwards; skipping one and taking three
// gives 4, 8, 3.
void TestStore::sortsLimitsOffsetsAndCounts()
{
    m_context->performAndWait([&] {
        for (int i = 0; i < 10; ++i)
            QVERIFY(m_context->insert(u"Note"_s, note(QString::number(i), 100 * (i % 5))));
        FetchRequest request = byCreated();
        request.sortDescriptors = {{u"created"_s, false}};
        request.fetchLimit = 3;
        request.fetchOffset = 1;
        // Equal keys keep their insertion order in the sort's direction.
        QCOMPARE(::titles(*m_context->fetch(request)), (QStringList{u"4"_s, u"8"_s, u"3"_s}));
        // count() respects offset and limit: nine notes are left after skipping one, capped at
        // three.
        QCOMPARE(*m_context->count(request), 3);
        // A limit of 0 means no limit, so an offset of 8 leaves two of the ten notes.
        request.fetchLimit = 0;
        request.fetchOffset = 8;
        QCOMPARE(*m_context->count(request), 2);
        QCOMPARE(*m_context->count(
                     byCreated(compare(u"created"_s, Op::greaterThanOrEqualTo, QDateTime::fromMSecsSinceEpoch(300)))),
                 4);
        // Pages in storage order: the objects after a given one.
        FetchRequest page(u"Note"_s);
        // Without sort descriptors the rows come in storage order. The first page holds 0 to 3,
        // and asking for objects greater than the last one's id continues with 4 to 7, so paging
        // needs no offset.
        page.fetchLimit = 4;
        const auto first = *m_context->fetch(page);
        page.predicate =
            Predicate::comparison(KeyPath::self(), Op::greaterThan, QVariant::fromValue(first.back().objectId()));
        QCOMPARE(::titles(*m_context->fetch(page)), (QStringList{u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
        // An unknown sort attribute is reported as an invalid request, not ignored.
        request.sortDescriptors = {{u"nothing"_s, true}};
        QCOMPARE(m_context->fetch(request).error().kind, StoreError::Kind::invalidRequest);
    });
}

// Among the 5000 rows, "common" is in 2500, "sparse" in 167 and "rare" in five. So offset 1950
// still yields a full page of 100, offset 50 in "sparse" does as well, and offset 3 in "rare"
// leaves two. The upper-case needle in the first row also checks folding.
void TestStore::searchPageIsTheSameWhereverItsMatchesLie_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("limit");
    QTest::newRow("common text, first page") << u"COMMON"_s << false << 0 << 100;
    QTest::newRow("common text, later page") << u"common"_s << false << 300 << 100;
    QTest::newRow("common text, oldest first") << u"common"_s << true << 0 << 100;
    QTest::newRow("common text, page past the first rows") << u"common"_s << false << 1950 << 100;
    QTest::newRow("text in every 30th row") << u"sparse"_s << false << 0 << 100;
    QTest::newRow("text in every 30th row, oldest first, later page") << u"sparse"_s << true << 50 << 100;
    QTest::newRow("rare text") << u"rare"_s << false << 0 << 100;
    QTest::newRow("rare text, page past its matches") << u"rare"_s << false << 3 << 100;
    QTest::newRow("text in no row") << u"absent"_s << false << 0 << 100;
}

// Computes the expected page in memory from the same rows and compares it with what the store
// returns, so the result may not depend on how the store goes about finding its matches.
void TestStore::searchPageIsTheSameWhereverItsMatchesLie()
{
    QFETCH(QString, needle);
    QFETCH(bool, ascending);
    QFETCH(int, offset);
    QFETCH(int, limit);
    // More rows than a page is first looked for among. Dates run against the storage order in parts and repeat
    // in runs of seven, so the first rows end inside a run and their rowids are not the newest.
    constexpr int rows = 5000;
    struct Row
    {
        QString title;
        qint64 created;
        int rowid;
    };
    std::vector<Row> stored;
    m_context->performAndWait([&] {
        for (int i = 0; i < rows; ++i) {
            QString title = u"Note %1"_s.arg(i);
            if (i % 2 == 0)
                title += u" common"_s;
            if (i % 30 == 0)
                title += u" sparse"_s;
            if (i % 1000 == 7)
                title += u" rare"_s;
            // 7919 shares no factor with 5000, so the products modulo 5000 run through each value
            // from 0 to 4999 once, in scattered order; dividing by 7 puts seven neighbouring
            // values on one date. For i = 1 this is 2919 / 7 = 417, for i = 2 it is 838 / 7 = 119,
            // so the later row has the older date.
            const qint64 created = ((static_cast<qint64>(i) * 7919) % rows) / 7;
            QVERIFY(m_context->insert(u"Note"_s, note(title, created)));
            // SQLite numbers the rows of an empty table from 1, hence i + 1. The rowid is kept
            // because it decides between equal dates.
            stored.push_back({title, created, i + 1});
        }
        QVERIFY(m_context->save());
    });
    // The rowid follows the direction of the date, as the store orders ties. Since no two rows
    // share one, the order is complete and an unstable sort is enough.
    std::ranges::sort(stored, [ascending](const Row& a, const Row& b) {
        if (a.created != b.created)
            return ascending ? a.created < b.created : a.created > b.created;
        return ascending ? a.rowid < b.rowid : a.rowid > b.rowid;
    });
    QStringList expected;
    for (const Row& row : stored)
        if (row.title.contains(needle, Qt::CaseInsensitive))
            expected.append(row.title);
    // mid() returns what is left when the page reaches past the end: two titles for "rare" at
    // offset 3, none for "absent".
    expected = expected.mid(offset, limit);

    FetchRequest request = byCreated(compare(u"title"_s, Op::contains, needle, Predicate::caseInsensitive));
    request.sortDescriptors = {{u"created"_s, ascending}};
    request.fetchOffset = offset;
    request.fetchLimit = limit;
    // A second context sees only what was committed, so the search runs on saved rows.
    auto other = *m_store->newContext(u"Test.Other"_s);
    other->performAndWait([&] { QCOMPARE(::titles(*other->fetch(request)), expected); });
}

// The four notes cover a normal title, no title, an empty title and a date of 0 that the request
// excludes. read() passes rows to a callback whose column numbers follow the attribute list: 0 is
// title, 1 body, 2 created.
void TestStore::readHandsOverTheStoredBytes()
{
    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"Straße"_s, 300)));
        QVERIFY(m_context->insert(u"Note"_s, {{u"created"_s, QDateTime::fromMSecsSinceEpoch(100, Qt::UTC)}}));
        QVERIFY(m_context->insert(u"Note"_s, note(u""_s, 200, u"empty title"_s)));
        QVERIFY(m_context->insert(u"Note"_s, note(u"old"_s, 0)));
        QStringList seen;
        const auto read =
            m_context->read(byCreated(compare(u"created"_s, Op::greaterThan, QDateTime::fromMSecsSinceEpoch(0))),
                            {u"title"_s, u"body"_s, u"created"_s}, [&](const StoredRow& row) {
                                // The view does not own its bytes, so the text is copied into a
                                // QString within the callback. A null view stands for no value and
                                // an empty one for the empty text.
                                const QByteArrayView title = row.text(0);
                                seen.append(title.isNull() ? u"(none)"_s : QString::fromUtf8(title));
                                QCOMPARE(row.isNull(1), row.text(1).isNull());
                                QVERIFY(row.integer(2) > 0);
                            });
        QVERIFY(read);
        // Only what the request matches, in its order; no text and the empty text stay apart.
        QCOMPARE(seen, (QStringList{u"(none)"_s, u""_s, u"Straße"_s}));
        // Naming a column that Note lacks fails the request as a whole.
        QCOMPARE(m_context->read(FetchRequest(u"Note"_s), {u"nothing"_s}, [](const StoredRow&) {}).error().kind,
                 StoreError::Kind::invalidRequest);
    });
}

// One context writes while another watches the same notes through a controller. An insert must
// stay private until save(), which then causes one report to the watcher and one store
// notification.
void TestStore::unsavedChangesStayInvisibleToOtherContexts()
{
    auto other = *m_store->newContext(u"Test.Other"_s);
    std::shared_ptr<FetchedResultsController> watcher;
    // Atomic because the handler runs on the other context's queue while this thread reads the
    // count.
    std::atomic_int reports = 0;
    other->performAndWait([&] {
        watcher = FetchedResultsController::create(other, byCreated());
        watcher->setChangeHandler([&](const auto&) { ++reports; });
        QVERIFY(watcher->performFetch());
    });
    std::atomic_int notifications = 0;
    // The notification center is shared, so the path filter keeps other stores out of the count.
    auto observation = NotificationCenter::defaultCenter().addObserver(
        Store::remoteChangeNotification, nullptr, [&](const Notification& n) {
            if (n.userInfo.value(u"path"_s) == storePath())
                ++notifications;
        });

    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"draft"_s)));
        QVERIFY(m_context->hasChanges());
    });
    other->performAndWait([&] { QCOMPARE(*other->count(FetchRequest(u"Note"_s)), 0); });
    m_context->performAndWait([&] {
        QVERIFY(m_context->save());
        QVERIFY(!m_context->hasChanges());
    });
    // The save reaches the other context some time after it returns, so the report is polled for.
    // The notification count is compared directly afterwards and must be exactly one for the one
    // commit.
    QTRY_COMPARE(reports.load(), 1);
    QCOMPARE(notifications.load(), 1);
    other->performAndWait([&] { QCOMPARE(::titles(*watcher->fetchedObjects()), QStringList{u"draft"_s}); });

    // After the rollback just the saved "draft" remains, and the writing context's own count shows
    // it.
    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"dropped"_s)));
        m_context->rollback();
        QCOMPARE(*m_context->count(FetchRequest(u"Note"_s)), 1);
    });
    // Waits for whatever is still queued on the other context, because the change handler refers
    // to the local counter by reference.
    other->performAndWait([] {});
}

// Checks both ends of the range: a phrase shared by all 300 titles must count 300, and the number
// of the last note inserted must count one.
void TestStore::everyRowOfACommitIsFoundBySearch()
{
    // Many rows in one transaction, as a burst of captures or an import without its own indexing writes them.
    m_context->performAndWait([&] {
        for (int i = 0; i < 300; ++i)
            QVERIFY(m_context->insert(u"Note"_s, note(u"Entry number %1 of the burst"_s.arg(i), i)));
        QVERIFY(m_context->save());
    });
    // Searching from another context leaves the writer's pending state out of it; the answer comes
    // from what the commit wrote.
    auto other = *m_store->newContext(u"Test.Other"_s);
    other->performAndWait([&] {
        QCOMPARE(
            *other->count(byCreated(compare(u"title"_s, Op::contains, u"OF THE BUR"_s, Predicate::caseInsensitive))),
            300);
        QCOMPARE(*other->count(byCreated(compare(u"title"_s, Op::contains, u"number 299 "_s))), 1);
    });
}

// The title column is a QVariant because a string attribute also takes UTF-8 bytes. Each row gives
// the value written, the text expected back and a needle that matches it after folding.
void TestStore::textsAreStoredAndFoundWhateverTheirForm_data()
{
    QTest::addColumn<QVariant>("title");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("search");
    // 5000 lines of 22 bytes, 110,000 bytes in all, with the needle at the very end, so a text cut
    // off on its way into the file or the search would not be found.
    const QByteArray longText = QByteArray("a line of a long text\n").repeated(5000) + "The Needle";
    QTest::newRow("a text") << QVariant(u"Grüße aus Köln"_s) << u"Grüße aus Köln"_s << u"KÖLN"_s;
    QTest::newRow("UTF-8 bytes") << QVariant(QByteArray("Grüße aus Köln")) << u"Grüße aus Köln"_s << u"köln"_s;
    // The byte 0xff never occurs in valid UTF-8 and turns into the replacement character U+FFFD.
    // The needle contains that character, so the stored text and the searched one must be decoded
    // alike.
    QTest::newRow("broken UTF-8 bytes, decoded as before")
        << QVariant(QByteArray("ab\xff cd")) << u"ab\ufffd cd"_s << u"\ufffd c"_s;
    QTest::newRow("a long text as bytes") << QVariant(longText) << QString::fromUtf8(longText) << u"the needle"_s;
    // Folded a piece at a time, a long text that is not all ASCII is still found to its end.
    const QString longUnicode = u"Eine Zeile aus Köln, STRASSE und Straße\n"_s.repeated(4000) + u"GRÜSSE zum Schluss"_s;
    QTest::newRow("a long text, not all ASCII") << QVariant(longUnicode) << longUnicode << u"grüsse zum schluss"_s;
    // The needle runs across a line break, from the end of one repetition into the start of the
    // next, so it is found only if the text is treated as one whole.
    QTest::newRow("a long text, not all ASCII, as bytes")
        << QVariant(longUnicode.toUtf8()) << longUnicode << u"köln, strasse und straße\neine"_s;
}

// "another note" is there to show that the needle picks out the right note: the result has to be
// one title, equal to the expected text in full.
void TestStore::textsAreStoredAndFoundWhateverTheirForm()
{
    QFETCH(QVariant, title);
    QFETCH(QString, stored);
    QFETCH(QString, search);
    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"another note"_s, 1)));
        QVERIFY(m_context->insert(u"Note"_s, {{u"title"_s, title}, {u"created"_s, QDateTime::currentDateTimeUtc()}}));
        QVERIFY(m_context->save());
        const auto found =
            m_context->fetch(byCreated(compare(u"title"_s, Op::contains, search, Predicate::caseInsensitive)));
        QVERIFY(found);
        QCOMPARE(::titles(*found), QStringList{stored});
    });
}

// Covers a body longer than the prefix, a shorter one and none at all. "a long title" has more
// than five characters and must come back whole, because the prefix names body.
void TestStore::textPrefixCutsOnlyItsAttribute()
{
    m_context->performAndWait([&] {
        // Each flag is two code points and each of those is a surrogate pair, so ten flags make 20
        // code points or 40 UTF-16 units. A prefix of 5 code points is therefore the first 10
        // units, which ends in the middle of a flag but not of a pair.
        const QString flags = QString(u"\U0001F1EB\U0001F1F7"_s).repeated(10);
        QVERIFY(m_context->insert(u"Note"_s, note(u"a long title"_s, 0, flags)));
        QVERIFY(m_context->insert(u"Note"_s, note(u"short"_s, 1, u"ab"_s)));
        QVERIFY(m_context->insert(u"Note"_s, note(u"none"_s, 2)));
        FetchRequest request = byCreated();
        request.textPrefix = FetchRequest::TextPrefix{u"body"_s, 5};
        const auto objects = *m_context->fetch(request);
        // Code points, never half of a pair; the other attributes whole; no value stays none.
        QCOMPARE(objects[0].value(u"body"_s).toString(), flags.left(10));
        QCOMPARE(objects[1].value(u"body"_s).toString(), u"ab"_s);
        QVERIFY(objects[2].value(u"body"_s).isNull() || !objects[2].value(u"body"_s).isValid());
        QCOMPARE(::titles(objects), (QStringList{u"a long title"_s, u"short"_s, u"none"_s}));
        request.textPrefix = FetchRequest::TextPrefix{u"nothing"_s, 5};
        QCOMPARE(m_context->fetch(request).error().kind, StoreError::Kind::invalidRequest);
    });
}

// Goes through the four kinds of change in one context, calling performFetch() once. An empty
// performAndWait after each block lets the report queued behind that block arrive before it is
// checked.
void TestStore::controllerReportsChangesWithoutARefetch()
{
    using Type = FetchedResultsController::ChangeType;
    std::shared_ptr<FetchedResultsController> controller;
    std::vector<std::vector<FetchedResultsController::Change>> reports;
    ObjectId first;
    ObjectId second;
    m_context->performAndWait([&] {
        first = *m_context->insert(u"Note"_s, note(u"first"_s, 100));
        second = *m_context->insert(u"Note"_s, note(u"second"_s, 200));
        QVERIFY(m_context->save());
        controller = FetchedResultsController::create(m_context, byCreated());
        // The handler is set before the first fetch, yet reports.size() is 1 later on: the fetch
        // fills the list without reporting its rows as inserts.
        controller->setChangeHandler([&](const auto& changes) { reports.push_back(changes); });
        QVERIFY(controller->performFetch());
        // Unsaved, and reported after this block.
        QVERIFY(m_context->insert(u"Note"_s, note(u"third"_s, 150)));
    });
    m_context->performAndWait([] {});
    QCOMPARE(reports.size(), 1u);
    QCOMPARE(reports[0].size(), 1u);
    QCOMPARE(reports[0][0].type, Type::insert);
    // The date 150 falls between 100 and 200, so the new note lands at index 1.
    QCOMPARE(reports[0][0].newIndex, std::optional(1));
    QCOMPARE(::titles(*controller->fetchedObjects()), (QStringList{u"first"_s, u"third"_s, u"second"_s}));

    m_context->performAndWait([&] {
        // With its date at 300, first goes from index 0 to the end: [first, third, second] becomes
        // [third, second, first]. second slides from 2 to 1 merely because of that, so it is
        // reported as an update of its title and not as a move.
        QVERIFY(m_context->update(first, {{u"created"_s, QDateTime::fromMSecsSinceEpoch(300)}}));
        QVERIFY(m_context->update(second, {{u"title"_s, u"second, renamed"_s}}));
    });
    m_context->performAndWait([] {});
    QCOMPARE(reports.size(), 2u);
    QCOMPARE(reports[1].size(), 2u);
    QCOMPARE(reports[1][0].type, Type::move);
    QCOMPARE(reports[1][0].oldIndex, std::optional(0));
    QCOMPARE(reports[1][0].newIndex, std::optional(2));
    QCOMPARE(reports[1][1].type, Type::update);
    // The change carries the object with its new values, so a receiver need not fetch it again.
    QCOMPARE(reports[1][1].object.value(u"title"_s).toString(), u"second, renamed"_s);

    m_context->performAndWait([&] { QVERIFY(m_context->remove(first)); });
    m_context->performAndWait([] {});
    QCOMPARE(reports.size(), 3u);
    QCOMPARE(reports[2][0].type, Type::remove);
    // A removal gives the position in the list before the change, where first had been last of
    // three.
    QCOMPARE(reports[2][0].oldIndex, std::optional(2));
}

// A batch delete removes rows by request, without loading them as objects first, and the
// controller must hear of it all the same. Dates 0 to 5 alternate between "even" and "odd", so
// three rows go.
void TestStore::batchDeleteReachesTheController()
{
    std::shared_ptr<FetchedResultsController> controller;
    int removals = 0;
    m_context->performAndWait([&] {
        for (int i = 0; i < 6; ++i)
            QVERIFY(m_context->insert(u"Note"_s, note(i % 2 ? u"odd"_s : u"even"_s, i)));
        QVERIFY(m_context->save());
        controller = FetchedResultsController::create(m_context, byCreated());
        controller->setChangeHandler([&](const auto& changes) {
            for (const auto& change : changes)
                removals += change.type == FetchedResultsController::ChangeType::remove;
        });
        QVERIFY(controller->performFetch());
        // The second argument names the attributes to hand back from the deleted rows.
        auto deleted = m_context->batchDelete(byCreated(compare(u"title"_s, Op::equalTo, u"odd"_s)), {u"created"_s});
        QVERIFY(deleted);
        QCOMPARE(deleted->size(), 3u);
        // What the rows held comes back for the caller to clean up after them.
        QCOMPARE(deleted->front().value(u"created"_s).toDateTime().toMSecsSinceEpoch() % 2, 1);
        // The title served as the filter but was not asked for, so it is absent.
        QVERIFY(!deleted->front().value(u"title"_s).isValid());
        QVERIFY(!m_context->hasChanges()); // a batch delete is written at once
    });
    m_context->performAndWait([] {});
    QCOMPARE(removals, 3);
    QCOMPARE(::titles(*controller->fetchedObjects()), (QStringList{u"even"_s, u"even"_s, u"even"_s}));
    // The search index followed the rows out.
    m_context->performAndWait([&] {
        // Three characters are just enough for a trigram, so the index can be used. A delete goes
        // through the Note_search_delete trigger, which has to take the folded title out again.
        QCOMPARE(*m_context->count(byCreated(compare(u"title"_s, Op::contains, u"ODD"_s, Predicate::caseInsensitive))),
                 0);
    });
}

// An id is made of entity, row and store, and each part must fit for a lookup to succeed. The
// cases are a removed row, a row of another store and an unknown entity.
void TestStore::lookupsOfDeletedOrForeignObjectsFail()
{
    auto otherStore = *Store::open(QDir(Paths::dataDir()).filePath(u"Other.sqlite"_s), noteModel());
    auto otherContext = *otherStore->newContext(u"Test.Foreign"_s);
    ObjectId foreign;
    otherContext->performAndWait([&] { foreign = *otherContext->insert(u"Note"_s, note(u"elsewhere"_s)); });
    m_context->performAndWait([&] {
        const ObjectId id = *m_context->insert(u"Note"_s, note(u"gone"_s));
        QVERIFY(m_context->remove(id));
        QCOMPARE(m_context->existingObject(id).error().kind, StoreError::Kind::notFound);
        QCOMPARE(m_context->update(id, {{u"title"_s, u"x"_s}}).error().kind, StoreError::Kind::notFound);
        QCOMPARE(m_context->remove(id).error().kind, StoreError::Kind::notFound);
        // Same row number, another store: never confused with an object here.
        QVERIFY(m_context->insert(u"Note"_s, note(u"here"_s)));
        ObjectId sameRow = foreign;
        QCOMPARE(m_context->existingObject(sameRow).error().kind, StoreError::Kind::notFound);
        sameRow.entity = u"Nothing"_s;
        // Now the store is right and the entity unknown, which must also end as not found.
        sameRow.store = m_store->identifier();
        QCOMPARE(m_context->existingObject(sameRow).error().kind, StoreError::Kind::notFound);
    });
}

// Lists hold row numbers. In the result m3>0 is a move from old index 3 to new index 0, r an old
// index removed, i a new index inserted.
void TestStore::differenceReportsFewestMoves_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("changes");
    QTest::newRow("unchanged") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << QString();
    // One move explains the list; the other three rows shifted by one place but kept their order,
    // so they must not be reported.
    QTest::newRow("one moved to the front") << QList<int>{1, 2, 3, 4} << QList<int>{4, 1, 2, 3} << u"m3>0"_s;
    QTest::newRow("swap") << QList<int>{1, 2} << QList<int>{2, 1} << u"m1>0"_s;
    // Row 2 leaves old index 1 and row 0 arrives at 0. Rows 1 and 3 keep their order, so there are
    // no moves, and removals come before insertions.
    QTest::newRow("insert and remove") << QList<int>{1, 2, 3} << QList<int>{0, 1, 3} << u"r1 i0"_s;
    QTest::newRow("all new") << QList<int>{} << QList<int>{5, 6} << u"i0 i1"_s;
}

void TestStore::differenceReportsFewestMoves()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(QString, changes);
    // The objects carry an id and no values, so they can differ in identity and position but not
    // in content, and no update is expected.
    auto objects = [](const QList<int>& rows) {
        std::vector<ManagedObject> list;
        for (int row : rows)
            list.emplace_back(ObjectId{u"Note"_s, row, {}}, &noteEntity, std::vector<QVariant>{});
        return list;
    };
    QStringList described;
    for (const auto& change : FetchedResultsController::difference(objects(before), objects(after))) {
        switch (change.type) {
        case FetchedResultsController::ChangeType::insert:
            described.append(u"i"_s + QString::number(*change.newIndex));
            break;
        case FetchedResultsController::ChangeType::remove:
            described.append(u"r"_s + QString::number(*change.oldIndex));
            break;
        case FetchedResultsController::ChangeType::move:
            described.append(u"m%1>%2"_s.arg(*change.oldIndex).arg(*change.newIndex));
            break;
        case FetchedResultsController::ChangeType::update:
            described.append(u"u"_s + QString::number(*change.newIndex));
            break;
        }
    }
    QCOMPARE(described.join(u' '), changes);
}

void TestStore::unreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<StoreError::Kind>("reason");
    QTest::newRow("not a database") << QByteArray(8192, 'x') << StoreError::Kind::unreadable;
    // The explicit 16 keeps the closing NUL, which belongs to the signature of an SQLite file.
    // With 84 more bytes this makes the 100 of the file header: a right signature followed by
    // impossible settings.
    QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("truncated header") << header + QByteArray(84, '\xff') << StoreError::Kind::unreadable;
}

// A plain open must fail and leave the file as it was, so that openKeepingAside still finds the
// original bytes, moves them to another name and starts a new store at the path.
void TestStore::unreadableFileIsKeptAside()
{
    QFETCH(QByteArray, contents);
    QFETCH(StoreError::Kind, reason);
    const QString path = QDir(Paths::dataDir()).filePath(u"Broken.sqlite"_s);
    {
        // The enclosing block closes the file, which flushes it, before the store looks at it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QVERIFY(!Store::open(path, noteModel()));
    auto opened = Store::openKeepingAside(path, noteModel());
    QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().message));
    QCOMPARE(opened->keptAsideReason->kind, reason);
    QFile aside(*opened->keptAsidePath);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    // The bytes are compared in full: the file set aside must still hold whatever could be
    // recovered from it.
    QCOMPARE(aside.readAll(), contents);
    auto context = *opened->store->newContext(u"Test.Fresh"_s);
    context->performAndWait([&] {
        QVERIFY(context->insert(u"Note"_s, note(u"new"_s)));
        QVERIFY(context->save());
    });
    // A second start finds a good file and moves nothing.
    context.reset();
    opened->store.reset();
    auto again = Store::openKeepingAside(path, noteModel());
    QVERIFY(again);
    QVERIFY(!again->keptAsidePath);
}

// The search index can be rebuilt from the notes, so damage there must not cost the user the file,
// while damage to the notes' own pages must. An empty damage text selects the second case, which
// writes to the file directly.
void TestStore::damagedFileIsKeptAsideButADamagedSearchIndexIsNot_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("keptAside");
    // The index's leaf pages go, its structure record stays: the full-text check calls the index malformed.
    QTest::newRow("search index") << u"DELETE FROM Note_search_data WHERE id > 10"_s << false;
    // The notes' own pages filled with garbage.
    QTest::newRow("table pages") << QString() << true;
}

void TestStore::damagedFileIsKeptAsideButADamagedSearchIndexIsNot()
{
    QFETCH(QString, damage);
    QFETCH(bool, keptAside);
    m_context->performAndWait([&] {
        for (int i = 0; i < 200; ++i)
            QVERIFY(m_context->insert(u"Note"_s, note(u"Note number %1 with a longer title"_s.arg(i))));
        QVERIFY(m_context->save());
    });
    // No connection may be open while the file is changed from outside. SQLite copies the log back
    // when the last one closes; a page left in the log would hide the bytes written below.
    m_context.reset();
    m_store.reset();
    if (!damage.isEmpty()) {
        QProcess sqlite;
        // The statement touches just the index's own table, so no trigger on Note fires and the
        // tool does not need casefold.
        sqlite.start(u"sqlite3"_s, {storePath(), damage});
        QVERIFY(sqlite.waitForFinished());
        QCOMPARE(sqlite.exitCode(), 0);
    } else {
        SQLite::Database db(storePath().toStdString(), SQLite::OPEN_READONLY);
        const int root = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Note'").getInt();
        const int pageSize = db.execAndGet("PRAGMA page_size").getInt();
        // Page 1 holds the file header and the schema; overwriting it would test an unreadable
        // file instead of damaged notes.
        QVERIFY(root > 1);
        QFile file(storePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so root 2 with 4096-byte pages begins at 4096. The first 8
        // bytes, part of the page's own header, stay; the remaining 4088 are overwritten.
        QVERIFY(file.seek(qint64(root - 1) * pageSize + 8));
        file.write(QByteArray(pageSize - 8, '\xee'));
    }
    auto opened = Store::openKeepingAside(storePath(), noteModel());
    QVERIFY2(opened, qPrintable(opened ? QString() : opened.error().message));
    QCOMPARE(opened->keptAsidePath.has_value(), keptAside);
    if (keptAside)
        return;
    // With just the index damaged, the file stays in use and all 200 notes must still be readable.
    auto context = *opened->store->newContext(u"Test.Damaged"_s);
    context->performAndWait([&] { QCOMPARE(context->fetch(FetchRequest(u"Note"_s))->size(), 200u); });
}

// Opens the file with a longer list of schema steps, then again with the original one. The
// identifier must survive the first, since object ids refer to it, and the second must be refused.
void TestStore::migratesForward()
{
    m_context->performAndWait([&] {
        QVERIFY(m_context->insert(u"Note"_s, note(u"kept"_s)));
        QVERIFY(m_context->save());
    });
    const QUuid identifier = m_store->identifier();
    m_context.reset();
    m_store.reset();

    // A copy, so the shared entity stays unchanged for other tests. It is declared before the
    // store because the model keeps a pointer to it.
    EntityDescription grown = noteEntity;
    grown.attributes.push_back({u"colour"_s, AttributeType::string});
    // New steps go at the end. The file already has the first, so just the second may run;
    // repeating the first would fail on the existing Note table.
    StoreModel model{{&grown}, {noteSchema, uR"(ALTER TABLE "Note" ADD COLUMN "colour" TEXT DEFAULT 'Blue')"_s}};
    auto store = Store::open(storePath(), model);
    QVERIFY(store);
    QCOMPARE((*store)->identifier(), identifier);
    auto context = *(*store)->newContext(u"Test.Migrated"_s);
    context->performAndWait([&] {
        const auto objects = *context->fetch(FetchRequest(u"Note"_s));
        QCOMPARE(objects.size(), 1u);
        // The note was written before the column existed, so its colour comes from the column
        // default.
        QCOMPARE(objects[0].value(u"colour"_s).toString(), u"Blue"_s);
    });
    context.reset();
    store->reset();
    // An older program refuses the newer file instead of writing into it, and neither moves nor touches it.
    QCOMPARE(Store::open(storePath(), noteModel()).error().kind, StoreError::Kind::newerSchema);
    // Returns nothing if the file cannot be opened, hence the check that the first reading is not
    // empty; otherwise two failed readings would compare as equal.
    const auto bytes = [] {
        QFile file(storePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    QVERIFY(!before.isEmpty());
    const auto refused = Store::openKeepingAside(storePath(), noteModel());
    QVERIFY(!refused);
    QCOMPARE(refused.error().kind, StoreError::Kind::newerSchema);
    QCOMPARE(bytes(), before);
    QCOMPARE(QDir(Paths::dataDir()).entryList({u"*unreadable*"_s}), QStringList());
}

// A folder at the store's path is no damaged database, so openKeepingAside must return an error
// with a message and not move it out of the way. The inner folder shows that its contents stayed
// too.
void TestStore::pathThatIsNoFileStaysInPlace()
{
    const QString path = QDir(Paths::dataDir()).filePath(u"Folder.sqlite"_s);
    QVERIFY(QDir().mkpath(path + u"/inside"_s));
    const auto opened = Store::openKeepingAside(path, noteModel());
    QVERIFY(!opened);
    QVERIFY(!opened.error().message.isEmpty());
    QVERIFY(QFileInfo(path + u"/inside"_s).isDir());
}

// The contexts leave copying the write-ahead log back to the store's own thread; it must still happen, or the
// log would grow until the writers do it themselves.
void TestStore::longLogIsCopiedBackIntoTheFile_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("long") << qint64(6) * 1024 * 1024;
    // Past the length at which a writer that keeps committing copies the log back itself; one such commit
    // leaves it to the checkpoint thread.
    QTest::newRow("very long, in one commit") << qint64(40) * 1024 * 1024;
}

// Commits once and then writes nothing more, so the copying has to happen without help from a
// later commit.
void TestStore::longLogIsCopiedBackIntoTheFile()
{
    QFETCH(qint64, bytes);
    const QByteArray data(bytes, 'x');
    m_context->performAndWait([&] {
        auto big = note(u"big"_s);
        big.emplace_back(u"data"_s, data);
        QVERIFY(m_context->insert(u"Note"_s, big));
        QVERIFY(m_context->save());
    });
    // Until the log is copied back, the new bytes are in the separate log file and the main one
    // stays small. Its size passing that of the data is the visible sign, polled for up to ten
    // seconds because another thread does the work.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(storePath()).size() > bytes, 10'000);
    m_context->performAndWait([&] {
        const auto objects = *m_context->fetch(FetchRequest(u"Note"_s));
        QCOMPARE(objects.size(), 1u);
        // Reads the bytes back after the copying, so the test covers content as well as size.
        QCOMPARE(m_context->value(objects[0].objectId(), u"data"_s)->toByteArray(), data);
    });
}

// The library is the system's, built by whoever built the distribution: a store says what it lacks up front
// rather than failing at the first search or the first large selection.
void TestStore::namesWhatTheSqliteLibraryLacks()
{
    SQLite::Database database(":memory:");
    const std::optional<QString> complete = StoreConnection::missingFeature(database.getHandle());
    QVERIFY2(!complete, qPrintable(complete.value_or(QString())));
    // Lowers the number of bound variables for this one connection, which imitates a library built
    // with a smaller limit. The message has to name the number found, so a user can see what falls
    // short.
    sqlite3_limit(database.getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, 32'766);
    const std::optional<QString> limited = StoreConnection::missingFeature(database.getHandle());
    QVERIFY(limited);
    QVERIFY2(limited->contains(u"32766 variables"_s), qPrintable(*limited));
}

// Runs the tests with a QCoreApplication and no GUI; handlerDeliversWholeLists needs that instance
// to know the main thread. The include after it is required because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "TestStore.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/ClipnestImporter.h"
#include "Clipnest/exchange/ExportService.h"
#include "Clipnest/exchange/ImportService.h"
#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "Platform/store/StoreConnection.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Instants are fixed, so runs repeat exactly: at(1) is 1'700'000'001'007 ms after the epoch. The
// trailing 7 ms keeps the millisecond part from being zero, so an exchange that rounded times to
// whole seconds would fail the equality checks.
QDateTime at(qint64 seconds)
{
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + seconds * 1000 + 7, Qt::UTC);
}

/// A store of its own in a folder of its own.
struct TestStore
{
    // Sets the store up in the given folder, which is created first if it is missing. A second
    // TestStore on the same folder opens the store the first one left there, which is how a
    // restart of the program is played.
    explicit TestStore(const QString& folder) : database(Database::Options{.directory = folder})
    {
        QDir().mkpath(folder);
        database.setup(false);
    }

    Platform::Context& context() { return *database.backgroundContext(); }

    // Runs body and then the save inside one block of the context, so the changes of one call are
    // saved together. A failed QVERIFY leaves just the function it stands in: one inside body
    // marks the test as failed, and the save still follows.
    template <typename Body> void write(Body body)
    {
        context().performAndWait([&] {
            body(context());
            QVERIFY(context().save());
        });
    }

    // Fetches without predicate or sort order, so the rows of the entity come back unfiltered, in
    // the order the store gives them. The objects are copied out of the block for use after it.
    std::vector<Platform::ManagedObject> all(const QString& entity)
    {
        std::vector<Platform::ManagedObject> objects;
        context().performAndWait([&] { objects = *context().fetch(Platform::FetchRequest(entity)); });
        return objects;
    }
    size_t count(const QString& entity) { return all(entity).size(); }

    // Reads the collections as the model's own Folder values, the type that ExportService takes as
    // its choice, and not as stored rows.
    std::vector<Folder> folders()
    {
        std::vector<Folder> folders;
        context().performAndWait([&] { folders = FolderFetcher::fetch(context()); });
        return folders;
    }

    // Lives exactly as long as the TestStore, so ending the scope of a TestStore closes down its
    // database object.
    Database database;
};

// Builds a collection in memory only; the caller inserts its values(). Each call makes a new id,
// so a test that needs two stores to share a collection must overwrite it.
StoredCollection collection(const QString& name, qint64 created)
{
    StoredCollection stored;
    stored.id = QUuid::createUuid();
    stored.name = name;
    stored.icon = u"folder"_s;
    stored.color = u"Teal"_s;
    stored.createdAt = at(created);
    return stored;
}

// Builds a text-like clip with its application filled in and the fields of special kinds left
// unset. A caller that wants a complete link or file clip must add the address itself; the tests
// also use the incomplete form on purpose.
StoredClip clip(const QString& text, const QString& type, std::optional<QUuid> collectionId, qint64 created)
{
    StoredClip item;
    item.id = QUuid::createUuid();
    item.string = text;
    item.itemType = type;
    item.collectionId = collectionId;
    item.createdAt = at(created);
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.pbType = u"public.utf8-plain-text"_s;
    item.device = u"mac"_s;
    return item;
}

StoredApp app(const QString& name, const QString& bundleId)
{
    StoredApp stored;
    stored.name = name;
    stored.bundleId = bundleId;
    stored.url = QUrl(u"file:///usr/share/applications/"_s + bundleId + u".desktop"_s);
    return stored;
}

// A failed load is printed and becomes an empty Importation, so the size checks that follow fail
// in the test instead of the access to a missing value.
Importation load(const QString& path)
{
    auto loaded = ClipnestImporter().load(path);
    if (!loaded)
        qWarning() << loaded.error().message;
    return loaded ? *loaded : Importation{};
}

// Turns the folders of a file into the set that ImportService takes as the user's choice, which
// means that all of them are ticked.
QSet<Importation::Folder> all(const std::vector<Importation::Folder>& folders)
{
    return {folders.begin(), folders.end()};
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for a data-driven one around
// each of its rows. No row therefore sees the files or stores of another, and the fixed names such
// as "store" can be used again.
class TestExportImport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The folder has to exist before m_dir can point at its root; path() resolves its names
        // against m_dir.
        m_folder = std::make_unique<TestDataFolder>();
        m_dir = QDir(m_folder->root());
    }
    // The stores are locals of the test functions, so they are already gone when the folder object
    // is released here.
    void cleanup() { m_folder.reset(); }
    void roundTripGivesBackWhatTheFileCarries();
    void exportKeepsTheClipsTheListsShow();
    void importedClipsAreFoundAsStoredOnes();
    void importedClipsAreFoundBeforeTheirSearchEntries();
    void importAddsNothingTwice();
    void failedImportChangesNothing_data();
    void failedImportChangesNothing();
    void invalidFilesFailAsAWhole_data();
    void invalidFilesFailAsAWhole();
    void failuresAreErrors();
    void clipsOverTheCaptureCapAreRefused_data();
    void clipsOverTheCaptureCapAreRefused();

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    std::unique_ptr<TestDataFolder> m_folder;
    QDir m_dir;
};

// Exports from one store, imports into an empty one, exports again and compares the two files.
// Something the first export lost would be missing from both, so the first file is also checked
// against the known input.
void TestExportImport::roundTripGivesBackWhatTheFileCarries()
{
    TestStore source(path(u"source"_s));
    StoredCollection work = collection(u"Work"_s, 1), home = collection(u"Home"_s, 2),
                     other = collection(u"Other"_s, 3);
    source.write([&](Platform::Context& context) {
        for (const StoredCollection* stored : {&work, &home, &other})
            QVERIFY(context.insert(StoredCollection::entityName, stored->values()));
        // Editor goes in ahead of Browser, the reverse of the order by name, so the check of the
        // first application below can tell sorting from storage order.
        QVERIFY(context.insert(StoredApp::entityName, app(u"Editor"_s, u"org.example.Editor"_s).values()));
        QVERIFY(context.insert(StoredApp::entityName, app(u"Browser"_s, u"org.example.Browser"_s).values()));
        StoredClip named = clip(u"named"_s, u"Text"_s, work.id, 10);
        // The name, like the link title below, is set so that its absence from the exported file
        // proves something.
        named.name = u"My clip"_s;
        StoredClip link = clip(u"https://example.org"_s, u"Link"_s, home.id, 11);
        link.contentLinkUrl = QUrl(u"https://example.org"_s);
        link.contentLinkTitle = u"Example"_s;
        link.pbType = u"public.url,public.utf8-plain-text"_s;
        // Ten clips, of which five should pass a choice of text and link in Work and Home:
        // "named", the first link, the two quoted lines, "no types" and the last link. The other
        // five each miss one condition.
        const std::vector<StoredClip> clips{
            named,
            link,
            clip(u"two\nlines \"quoted\""_s, u"Text"_s, work.id, 12),
            clip(u"{\\rtf1 rich}"_s, u"Rich Text"_s, work.id, 13), // kind not chosen
            clip(u"picture"_s, u"Image"_s, home.id, 14),           // kind not chosen
            clip(u"elsewhere"_s, u"Text"_s, other.id, 15),         // collection not chosen
            clip(u"loose"_s, u"Text"_s, std::nullopt, 16),         // no collection: never exported
            clip(u"odd kind"_s, u"Sticker"_s, work.id, 17),        // not one of the nine kinds
            clip(u"no types"_s, u"Text"_s, home.id, 18),
            clip(u"https://example.org/last"_s, u"Link"_s, work.id, 19),
        };
        // Takes a copy of each clip, because the list is const and some clips are still completed
        // before they are stored.
        for (StoredClip item : clips) {
            if (item.string == u"no types"_s)
                item.pbType = QString();
            // Gives every link clip its own text as address. This matters for the last one, which
            // was built without any.
            if (item.itemType == u"Link"_s)
                item.contentLinkUrl = QUrl(*item.string);
            QVERIFY(context.insert(StoredClip::entityName, item.values()));
        }
    });

    // The user ticked Home before renaming it: it is still exported, under its new name.
    const std::vector<Folder> folders = source.folders();
    QCOMPARE(folders.size(), 3u);
    // Home goes into the choice under a name the store no longer has, while the file is expected
    // to say "Home". The export must therefore recognise a ticked folder by its id and take the
    // name from the store.
    QSet<Folder> ticked;
    for (Folder folder : folders) {
        if (folder.id == home.id)
            folder.name = u"Old name"_s;
        if (folder.id != other.id)
            ticked.insert(folder);
    }
    const QString exported = path(u"Clipnest-export.json"_s);
    // Makes sure that what is loaded next was written by this export.
    QFile::remove(exported);
    QVERIFY(ExportService(source.database).exportItems({ItemType::text, ItemType::link}, ticked, exported));

    const Importation file = load(exported);
    QCOMPARE(file.apps.size(), 2u);
    QCOMPARE(file.apps[0].name, u"Browser"_s); // every application, by name
    QCOMPARE(file.folders.size(), 2u);
    QCOMPARE(file.folders[0].id, home.id); // newest first
    QCOMPARE(file.folders[0].name, u"Home"_s);
    // Compares with millisecond precision: Work was created at second 1 plus 7 ms.
    QCOMPARE(file.folders[1].createdAt, *work.createdAt);
    QStringList texts;
    for (const Importation::Item& item : file.items) {
        texts.append(item.string);
        // Names and link fields stay out of an export.
        QVERIFY(!item.name && !item.contentLinkTitle && !item.contentLinkUrl);
    }
    // In storage order, so a clip imported back keeps its place among clips of the same time.
    QCOMPARE(texts, QStringList({u"named"_s, u"https://example.org"_s, u"two\nlines \"quoted\""_s, u"no types"_s,
                                 u"https://example.org/last"_s}));
    QCOMPARE(file.items[1].pbType, u"public.url,public.utf8-plain-text"_s);
    QVERIFY(!file.items[3].pbType.isEmpty()); // a clip that recorded no types is written with its kind's

    TestStore target(path(u"target"_s));
    // The target starts empty and both folders are ticked, so nothing counts as already known and
    // the summary must report all five clips.
    const auto summary = ImportService(target.database).import(file.apps, file.folders, file.items, all(file.folders));
    QVERIFY(summary);
    QCOMPARE(summary->items, 5);
    const QString again = path(u"again.json"_s);
    // Ticks each folder the target now holds, so the second export is limited by kind alone and
    // would show a clip the import added wrongly.
    QSet<Folder> targetFolders;
    for (const Folder& folder : target.folders())
        targetFolders.insert(folder);
    QVERIFY(ExportService(target.database).exportItems({ItemType::text, ItemType::link}, targetFolders, again));
    const Importation back = load(again);
    // These compare whole vectors, so the order of the entries counts as well as their content.
    QCOMPARE(back.apps, file.apps);
    QCOMPARE(back.folders, file.folders);
    QCOMPARE(back.items, file.items);
    // The files cannot show what the import wrote into fields they do not carry, so the stored
    // rows are looked at directly.
    for (const Platform::ManagedObject& object : target.all(StoredClip::entityName)) {
        const StoredClip stored = StoredClip::fromObject(object);
        QVERIFY(!stored.name && !stored.contentLinkTitle);
        // The file leaves out a link's address; it is the clip's text, so a link clip is whole again.
        QCOMPARE(stored.contentLinkUrl,
                 stored.itemType == u"Link"_s ? std::optional(QUrl(*stored.string)) : std::nullopt);
        // The file says nothing about these two marks; an imported clip must start with neither.
        QVERIFY(!stored.locked && !stored.markedDelete);
    }
}

// The expected list is not written out by hand: it comes from ClipboardItem::fromStored, run over
// the same rows. If the rule for what makes a record changes there, the export has to follow or
// this test fails.
void TestExportImport::exportKeepsTheClipsTheListsShow()
{
    // The export reads the stored rows itself; it must keep exactly the clips the model makes a record of.
    TestStore source(path(u"source"_s));
    StoredCollection work = collection(u"Work"_s, 1);
    source.write([&](Platform::Context& context) {
        QVERIFY(context.insert(StoredCollection::entityName, work.values()));
        // The link, file and multiple-files clips get the field that belongs to their kind.
        // Further down a clip of each of these kinds is stored without it.
        StoredClip link = clip(u"https://example.org"_s, u"Link"_s, work.id, 2);
        link.contentLinkUrl = QUrl(*link.string);
        StoredClip file = clip(u"/tmp/report.pdf"_s, u"File"_s, work.id, 3);
        file.contentFileUrl = QUrl::fromLocalFile(*file.string);
        StoredClip files = clip(u"/tmp/a\n/tmp/b"_s, u"Multiple Files"_s, work.id, 4);
        files.contentMFilesArrayUrl = files.string;
        StoredClip noApp = clip(u"no application"_s, u"Text"_s, work.id, 5);
        noApp.appName.reset();
        StoredClip noDate = clip(u"no date"_s, u"Text"_s, work.id, 6);
        noDate.createdAt.reset();
        StoredClip image = clip(QString(), u"Image"_s, work.id, 7);
        // Leaves the stored text absent, which is a different case from an empty string.
        image.string.reset();
        for (const StoredClip& item :
             {link, file, files, noApp, noDate, image, clip(u"link without address"_s, u"Link"_s, work.id, 8),
              clip(u"file without location"_s, u"File"_s, work.id, 9),
              clip(u"files without list"_s, u"Multiple Files"_s, work.id, 10), clip(u"plain"_s, u"Text"_s, work.id, 11),
              clip(u"spelled"_s, u"Text"_s, work.id, 13), clip(u"not an id"_s, u"Text"_s, work.id, 14)})
            QVERIFY(context.insert(StoredClip::entityName, item.values()));
    });
    {
        // What only another writer or a damaged file leaves: broken text, identifiers in another spelling or none.
        SQLite::Database file(QDir(path(u"source"_s)).filePath(StoreSchema::fileName()).toStdString(),
                              SQLite::OPEN_READWRITE);
        // Adds a thirteenth row by copying the plain one under a new id. The cast turns the bytes
        // into text without checking them, and FF is a byte that UTF-8 never uses, so a reader has
        // to put a replacement character there.
        SQLite::Statement damaged(file, "INSERT INTO CDClipboardItem (id, createdAt, itemType, string, appBundleId, "
                                        "appName, appUrl, collectionId) SELECT ?, createdAt, itemType, "
                                        "CAST(X'6461FF6D61676564' AS TEXT), appBundleId, appName, appUrl, collectionId "
                                        "FROM CDClipboardItem WHERE string = 'plain'");
        damaged.bind(1, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        damaged.exec();
        // Rewrites both identifiers in lower case and puts braces around the collection's. The
        // clip must still count as one of Work, which the collection check below confirms for each
        // exported item.
        file.exec("UPDATE CDClipboardItem SET collectionId = '{' || lower(collectionId) || '}', id = lower(id) "
                  "WHERE string = 'spelled'");
        // An id that cannot be parsed at all, as opposed to one in a different spelling.
        file.exec("UPDATE CDClipboardItem SET id = 'not-an-id' WHERE string = 'not an id'");
    }

    // Built in the order of the fetch and never sorted, because the exported texts are compared
    // with it position by position.
    QStringList shown;
    for (const Platform::ManagedObject& object : source.all(StoredClip::entityName))
        if (const auto record = ClipboardItem::fromStored(StoredClip::fromObject(object)))
            shown.append(record->string);
    // Of thirteen rows, twelve inserted and one copied, seven have a record. The fixed number
    // guards against both lists being empty or short in the same way.
    QCOMPARE(shown.size(), 7); // the six without a record are left out

    const QString exported = path(u"export.json"_s);
    const std::vector<Folder> folders = source.folders();
    // Chooses every kind and every folder, so that a clip can be missing only because of its own
    // row and not because of the choice.
    QVERIFY(ExportService(source.database)
                .exportItems({allItemTypes.begin(), allItemTypes.end()}, {folders.begin(), folders.end()}, exported));
    const Importation file = load(exported);
    QStringList written;
    for (const Importation::Item& item : file.items) {
        written.append(item.string);
        QCOMPARE(item.collectionId, *work.id);
    }
    // Equal lists mean the same clips, the same texts and the same order.
    QCOMPARE(written, shown);
    QVERIFY(written.contains(u"da\uFFFDmaged"_s));
}

// Stores the same clips in two stores, once through the context and once through ImportService.
// They share their ids, so the results of a search can be compared as sets of ids.
void TestExportImport::importedClipsAreFoundAsStoredOnes()
{
    // The import fills the search index its own way; a search must find the same clips as among clips the
    // capture stored one by one.
    const QUuid folderId = QUuid::createUuid();
    // Each entry is text, kind, name and link title. The texts cover ß against ss, Greek capitals,
    // an accent, a text of just two characters and a NUL in the middle, which the literal keeps
    // because it carries its length.
    const std::vector<std::tuple<QString, QString, std::optional<QString>, std::optional<QString>>> clips{
        {u"Invoice 2024 for Straße"_s, u"Text"_s, std::nullopt, std::nullopt},
        {u"INVOICE overdue"_s, u"Text"_s, u"Taxes"_s, std::nullopt},
        {u"https://example.org/invoice"_s, u"Link"_s, std::nullopt, u"Example invoices"_s},
        {u"σίγμα ΣΊΓΜΑ café"_s, u"Text"_s, std::nullopt, std::nullopt},
        {u"ab"_s, u"Text"_s, u"my strasse notes"_s, std::nullopt},
        {QString(u"nul\0inside"_s), u"Text"_s, std::nullopt, std::nullopt},
        {u"{\\rtf1 rich invoice}"_s, u"Rich Text"_s, std::nullopt, std::nullopt},
    };
    Importation file;
    file.folders = {{folderId, u"Work"_s, u"folder"_s, u"Blue"_s, at(1)}};
    TestStore oneByOne(path(u"one-by-one"_s));
    oneByOne.write([&](Platform::Context& context) {
        StoredCollection work = collection(u"Work"_s, 1);
        work.id = folderId;
        QVERIFY(context.insert(StoredCollection::entityName, work.values()));
        // Counts up per clip, so the seven clips have distinct times from second 10 to second 16.
        qint64 created = 10;
        for (const auto& [text, type, name, title] : clips) {
            StoredClip item = clip(text, type, folderId, created++);
            item.name = name;
            item.contentLinkTitle = title;
            if (type == u"Link"_s)
                item.contentLinkUrl = QUrl(text);
            QVERIFY(context.insert(StoredClip::entityName, item.values()));
            // Takes the values from the stored clip, id and time included, so the two stores
            // differ only in the way the clips got in.
            file.items.push_back({*item.id, text, *item.createdAt, *item.appBundleId, *item.appName, *item.appUrl,
                                  *itemTypeFromRawValue(type), *item.pbType, folderId, name, title, std::nullopt});
        }
    });
    TestStore imported(path(u"imported"_s));
    QVERIFY(ImportService(imported.database).import({}, file.folders, file.items, all(file.folders)));

    // Returns the ids a predicate finds. A failed fetch is printed and gives an empty set.
    const auto found = [](TestStore& store, const Platform::Predicate& predicate) {
        QSet<QUuid> ids;
        Platform::FetchRequest request(StoredClip::entityName);
        request.predicate = predicate;
        store.context().performAndWait([&] {
            const auto objects = store.context().fetch(request);
            if (!objects)
                qWarning() << objects.error().message;
            for (const Platform::ManagedObject& object : objects.value_or(std::vector<Platform::ManagedObject>()))
                ids.insert(*StoredClip::fromObject(object).id);
        });
        return ids;
    };
    for (const QString& search : {u"invoice"_s, u"STRASSE"_s, u"straße"_s, u"σίγμα"_s, u"ab"_s, u"Taxes"_s,
                                  u"example inv"_s, u"Editor"_s, u"nul\0in"_s, u"rich"_s}) {
        // Ten terms in two modes make twenty comparisons between the stores.
        for (const bool caseSensitive : {false, true}) {
            const Platform::Predicate predicate = ListQuery::searchPredicate(search, caseSensitive);
            const QSet<QUuid> expected = found(oneByOne, predicate);
            QCOMPARE(found(imported, predicate), expected);
            // Two searches that both find nothing would also agree. "invoice" without regard to
            // case must give four: the two invoice texts, the link and the rich text.
            if (search == u"invoice"_s && !caseSensitive)
                QCOMPARE(expected.size(), 4); // the search itself works
        }
    }
}

// The search entries of an import are written after it, in the background; searches find its clips all the
// same, also those changed or deleted meanwhile, and a program that quit before the entries were all written
// writes the rest when it opens the store again.
void TestExportImport::importedClipsAreFoundBeforeTheirSearchEntries()
{
    const QString folder = path(u"store"_s);
    const QString file = QDir(folder).filePath(StoreSchema::fileName());
    Importation import;
    import.folders = {{ QUuid::createUuid(), u"Work"_s, u"folder"_s, u"Blue"_s, at(1) }};
    // The clips differ only in id and text, and each has a part: alpha and gamma stay as they are,
    // beta is changed and omega deleted before any search entry is written.
    for (const QString& text : {u"alpha one"_s, u"beta two"_s, u"gamma three"_s, u"omega last"_s})
        import.items.push_back({QUuid::createUuid(), text, at(2), u"org.example.Viewer"_s, u"Viewer"_s,
                                QUrl(u"file:///b"_s), ItemType::text, QString(), import.folders[0].id, std::nullopt,
                                std::nullopt, std::nullopt});
    // Gives the row number of a clip, or -1 if no row has this text. It reads over a connection of
    // its own, so it sees only what has been committed to the file.
    const auto rowOf = [&](const QString& text) {
        SQLite::Database sqlite(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(sqlite, "SELECT rowid FROM CDClipboardItem WHERE string = ?");
        query.bind(1, text.toStdString());
        return query.executeStep() ? query.getColumn(0).getInt64() : -1;
    };
    // What the search table alone finds, and how many rows still wait for their entries.
    const auto indexed = [&](const QString& trigram) {
        auto connection = Platform::StoreConnection::open(file); // with the search table's tokenizer
        SQLite::Statement query(connection.value()->database(),
                                "SELECT rowid FROM CDClipboardItem_search WHERE CDClipboardItem_search MATCH ?");
        // The double quotes make the search table take the term as a literal string and not as
        // query syntax.
        query.bind(1, QString(u'"' + trigram + u'"').toStdString());
        QList<qint64> rows;
        while (query.executeStep())
            rows.append(query.getColumn(0).getInt64());
        return rows;
    };
    const auto waiting = [&] {
        SQLite::Database sqlite(file.toStdString(), SQLite::OPEN_READONLY);
        // The table holds ranges of rows with both ends included, so a range from 1 to 4 counts as
        // 4. The sum over no ranges is null, which coalesce turns into 0.
        return sqlite.execAndGet("SELECT coalesce(sum(last - first + 1), 0) FROM CDClipboardItem_unindexed").getInt();
    };
    // Runs the same request as a fetch and as a count, which must agree. A count that fails stays
    // -1, so it cannot pass for a search that found nothing and shows up as "count differs".
    const auto searched = [](TestStore& store, const QString& text) {
        Platform::FetchRequest request(StoredClip::entityName);
        request.predicate = ListQuery::searchPredicate(text, false);
        QStringList found;
        int counted = -1;
        store.context().performAndWait([&] {
            const auto objects = store.context().fetch(request);
            for (const Platform::ManagedObject& object : objects.value_or(std::vector<Platform::ManagedObject>()))
                found.append(*StoredClip::fromObject(object).string);
            counted = store.context().count(request).value_or(-1);
        });
        // Sorted so that the expectations do not depend on the order of the rows.
        found.sort();
        return counted == found.size() ? found : QStringList{u"count differs"_s};
    };
    // Run once while the entries are still missing and once after they are written; the same
    // results are expected both times. "two" and "omega" must find nothing, as those words were
    // changed away or deleted.
    const auto checkSearches = [&](TestStore& store) {
        QCOMPARE(searched(store, u"alpha"_s), QStringList{u"alpha one"_s});
        QCOMPARE(searched(store, u"BETA"_s), QStringList{u"beta changed"_s});
        QCOMPARE(searched(store, u"two"_s), QStringList{});
        QCOMPARE(searched(store, u"omega"_s), QStringList{});
        QCOMPARE(searched(store, u"captured"_s), QStringList{u"captured later"_s});
        QCOMPARE(searched(store, u"viewer"_s),
                 QStringList({u"alpha one"_s, u"beta changed"_s, u"gamma three"_s})); // the application's name
    };

    // Declared outside the block because the row number is needed again after the store has been
    // reopened.
    qint64 capturedRow = 0;
    {
        TestStore store(folder);
        // Keeps the four imported rows waiting, as the check after the import shows; without it
        // the background work could finish first and the case would not arise. Declared after the
        // store, it is released before the store goes away.
        const auto hold = store.database.container()->holdSearchIndex();
        QVERIFY(ImportService(store.database).import({}, import.folders, import.items, all(import.folders)));
        QCOMPARE(waiting(), 4);
        QVERIFY(indexed(u"alp"_s).isEmpty());
        // Has to be read now, since the clip is removed in the next step.
        const qint64 lastRow = rowOf(u"omega last"_s);
        store.write([&](Platform::Context& context) {
            const QString entity = StoredClip::entityName;
            const QUuid storeId = store.database.container()->identifier();
            // Changes the text of a row that has no search entry yet. When the entry is written
            // later it must be for the new text, with none left for "two".
            QVERIFY(context.update({entity, rowOf(u"beta two"_s), storeId}, {{u"string"_s, u"beta changed"_s}}));
            // Removes the highest row. SQLite normally gives a new row the highest number in use
            // plus one, so the clip inserted next gets this number again.
            QVERIFY(context.remove({entity, lastRow, storeId}));
            // A clip copied meanwhile takes the row of the deleted one, which is still to be indexed.
            StoredClip captured = clip(u"captured later"_s, u"Text"_s, std::nullopt, 3);
            QVERIFY(context.insert(entity, captured.values()));
        });
        capturedRow = rowOf(u"captured later"_s);
        // Makes sure the row really was used again; otherwise the test would no longer cover that
        // case.
        QCOMPARE(capturedRow, lastRow);
        checkSearches(store);
    } // quit before the entries were written

    TestStore reopened(folder);
    // Waits for the rows left over from the first run, so that the checks of the search table do
    // not race with the background work.
    reopened.database.container()->waitForSearchIndex();
    QCOMPARE(waiting(), 0);
    // From here on the search table is asked directly, without the help that searches get for
    // waiting rows. Each clip must have exactly one entry, and the old words "two" and "omega"
    // none.
    QCOMPARE(indexed(u"alp"_s), QList<qint64>{rowOf(u"alpha one"_s)});
    QCOMPARE(indexed(u"cha"_s), QList<qint64>{rowOf(u"beta changed"_s)});
    QCOMPARE(indexed(u"two"_s), QList<qint64>{});
    QCOMPARE(indexed(u"ome"_s), QList<qint64>{});
    QCOMPARE(indexed(u"cap"_s), QList<qint64>{capturedRow});
    checkSearches(reopened);
    {
        // Opened through StoreConnection because the check below works on the search table, which
        // needs its tokenizer.
        auto connection = Platform::StoreConnection::open(file);
        SQLite::Database& sqlite = connection.value()->database();
        // The indexes were set aside for the import and are whole again.
        QCOMPARE(sqlite
                     .execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                                 "tbl_name = 'CDClipboardItem'")
                     .getInt(),
                 5);
        // A command to the search table, written as an insert into the column named after it. It
        // reports an inconsistent index as an error, which exec throws, ending the test.
        sqlite.exec("INSERT INTO CDClipboardItem_search (CDClipboardItem_search) VALUES ('integrity-check')");
    }
    // A deletion after the entries were written takes them back, each row's once.
    reopened.write([&](Platform::Context& context) {
        // Both row numbers are looked up before the first removal. The captured clip's row is of
        // interest because it belonged to the deleted clip before.
        for (const qint64 row : std::initializer_list<qint64>{rowOf(u"alpha one"_s), capturedRow})
            QVERIFY(context.remove({StoredClip::entityName, row, reopened.database.container()->identifier()}));
    });
    QCOMPARE(indexed(u"alp"_s), QList<qint64>{});
    QCOMPARE(indexed(u"cap"_s), QList<qint64>{});
    QCOMPARE(searched(reopened, u"alpha"_s), QStringList{});
}

// The store already holds one of the file's collections and one of its applications, and the file
// also repeats itself. What counts as known is decided by the id of a collection or clip and by
// the bundle id of an application.
void TestExportImport::importAddsNothingTwice()
{
    TestStore store(path(u"store"_s));
    const StoredCollection existing = collection(u"Kept name"_s, 1);
    store.write([&](Platform::Context& context) {
        QVERIFY(context.insert(StoredCollection::entityName, existing.values()));
        QVERIFY(context.insert(StoredApp::entityName, app(u"Editor"_s, u"org.example.Editor"_s).values()));
    });
    Importation file;
    // Has the id of the stored collection but another name, icon and colour. The stored one must
    // win, so "Kept name" is expected at the end.
    file.folders = {{*existing.id, u"New name"_s, u"tray"_s, u"Red"_s, at(5)},
                    {QUuid::createUuid(), u"Fresh"_s, u"folder"_s, u"Blue"_s, at(6)}};
    // Three applications but only one new: the first has the bundle id of the stored Editor, and
    // the last two share theirs.
    file.apps = {{u"Editor 2"_s, u"org.example.Editor"_s, QUrl(u"file:///a"_s)},
                 {u"Viewer"_s, u"org.example.Viewer"_s, QUrl(u"file:///b"_s)},
                 {u"Viewer again"_s, u"org.example.Viewer"_s, QUrl(u"file:///c"_s)}};
    Importation::Item item{QUuid::createUuid(),
                           u"one"_s,
                           at(7),
                           u"org.example.Viewer"_s,
                           u"Viewer"_s,
                           QUrl(u"file:///b"_s),
                           ItemType::text,
                           QString(),
                           *existing.id,
                           u"named"_s,
                           std::nullopt,
                           std::nullopt};
    Importation::Item repeated = item; // the same clip twice in one file
    Importation::Item stray = item;
    // Gets an id of its own, so that it is left out because of its collection and not as a
    // repetition.
    stray.id = QUuid::createUuid();
    stray.collectionId = QUuid::createUuid(); // names no collection of the file
    file.items = {item, repeated, stray};

    // Nothing ticked: only the unknown applications go in.
    auto summary = ImportService(store.database).import(file.apps, file.folders, file.items, {});
    QVERIFY(summary);
    QCOMPARE(summary->apps, 1);
    QCOMPARE(summary->folders + summary->items, 0);

    // The first round adds the folder "Fresh" and one clip, the second nothing. No application is
    // added in either, because the import with nothing ticked has already stored the Viewer.
    for (int round = 0; round < 2; ++round) {
        summary = ImportService(store.database).import(file.apps, file.folders, file.items, all(file.folders));
        QVERIFY(summary);
        QCOMPARE(summary->folders, round == 0 ? 1 : 0);
        QCOMPARE(summary->items, round == 0 ? 1 : 0);
        QCOMPARE(summary->apps, 0);
    }
    // Editor and Viewer, and a single clip out of the three in the file.
    QCOMPARE(store.count(StoredApp::entityName), 2u);
    QCOMPARE(store.count(StoredClip::entityName), 1u);
    const std::vector<Folder> folders = store.folders();
    QCOMPARE(folders.size(), 2u);
    const auto kept =
        std::find_if(folders.begin(), folders.end(), [&](const Folder& f) { return f.id == existing.id; });
    QCOMPARE(kept->name, u"Kept name"_s);
    const StoredClip stored = StoredClip::fromObject(store.all(StoredClip::entityName).at(0));
    QCOMPARE(stored.collectionId, existing.id); // landed in the existing collection
    // A name is taken over when the imported data has one, although an export never writes it.
    QCOMPARE(stored.name, std::optional(u"named"_s));
}

void TestExportImport::failedImportChangesNothing_data()
{
    // The first column is the number of clips, the second the zero-based position of the refused
    // one: 1 is the second clip, 700 the 701st of 1200.
    QTest::addColumn<int>("clips");
    QTest::addColumn<int>("refused");
    QTest::newRow("the second of three") << 3 << 1;
    // Far into a long import, while the next clips are being made ready for the store.
    QTest::newRow("deep in a long import") << 1200 << 700;
}

void TestExportImport::failedImportChangesNothing()
{
    QFETCH(int, clips);
    QFETCH(int, refused);
    TestStore store(path(u"store"_s));
    {
        // The store itself refuses the second clip, as a full disk or a damaged page would.
        SQLite::Database file(QDir(path(u"store"_s)).filePath(StoreSchema::fileName()).toStdString(),
                              SQLite::OPEN_READWRITE);
        // The trigger is part of the database file, so it also acts on the connection of the
        // import. ABORT undoes only the failing statement and leaves the transaction open, so the
        // clips before it vanish only if the import rolls back.
        file.exec("CREATE TRIGGER refuse BEFORE INSERT ON CDClipboardItem WHEN NEW.string = 'refused' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    Importation file;
    file.folders = {{QUuid::createUuid(), u"Work"_s, u"folder"_s, u"Blue"_s, at(1)}};
    file.apps = {{u"Viewer"_s, u"org.example.Viewer"_s, QUrl(u"file:///b"_s)}};
    // Each clip has its own id, so none is skipped as a repetition and the import really reaches
    // the refused one.
    for (int i = 0; i < clips; ++i)
        file.items.push_back({QUuid::createUuid(), i == refused ? u"refused"_s : u"clip %1"_s.arg(i), at(2),
                              u"org.example.Viewer"_s, u"Viewer"_s, QUrl(u"file:///b"_s), ItemType::text, QString(),
                              file.folders[0].id, std::nullopt, std::nullopt, std::nullopt});
    const auto summary = ImportService(store.database).import(file.apps, file.folders, file.items, all(file.folders));
    QVERIFY(!summary);
    QCOMPARE(summary.error().kind, ExchangeError::Kind::store);
    // Collections and applications are counted too: they belong to the same all-or-nothing import
    // as the clips.
    QCOMPARE(store.count(StoredClip::entityName), 0u);
    QCOMPARE(store.count(StoredCollection::entityName), 0u);
    QCOMPARE(store.count(StoredApp::entityName), 0u);
    // The import sets the indexes aside for its writes; the failure brings them back.
    SQLite::Database sqlite(QDir(path(u"store"_s)).filePath(StoreSchema::fileName()).toStdString(),
                            SQLite::OPEN_READONLY);
    QCOMPARE(
        sqlite.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'CDClipboardItem'")
            .getInt(),
        5);
    // No range of rows may stay marked as waiting for search entries, since none of the clips was
    // stored.
    QCOMPARE(sqlite.execAndGet("SELECT count(*) FROM CDClipboardItem_unindexed").getInt(), 0);
}

void TestExportImport::invalidFilesFailAsAWhole_data()
{
    QTest::addColumn<QByteArray>("contents");
    // A valid folder and a valid clip that names it, shared by the rows, so that each bad file has
    // just the one flaw its row is named after.
    const QByteArray folder = R"({"id":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C","name":"W","icon":"f","color":"Red",)"
                              R"("createdAt":1})";
    const QByteArray item = R"({"id":"0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F","string":"s","createdAt":2,)"
                            R"("appBundleId":"b","appName":"n","appBundleUrl":"file:///x","itemType":"Text",)"
                            R"("pbType":"","collectionId":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C"})";
    const auto with = [&](const QByteArray& items) -> QByteArray {
        return R"({"apps":[],"folders":[)" + folder + R"(],"items":[)" + items + "]}";
    };
    QTest::newRow("empty file") << QByteArray();
    // Ten bytes off the end take away the closing brackets and the last six digits of the
    // collection id, so the text stops inside a string.
    QTest::newRow("cut off mid-way") << with(item).chopped(10);
    // Two good clips come first, so a reader that handed over what it had up to the error would be
    // caught. The replacement works on a copy, as the plain item is used in the same expression.
    QTest::newRow("third clip of an unknown kind")
        << with(item + "," + item + "," + QByteArray(item).replace("\"Text\"", "\"Texts\""));
    QTest::newRow("folders missing") << QByteArray(R"({"apps":[],"items":[]})");
}

void TestExportImport::invalidFilesFailAsAWhole()
{
    QFETCH(QByteArray, contents);
    QFile file(path(u"bad.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
    // Closing writes out what is still buffered, before the importer opens the file by its name.
    file.close();
    const auto loaded = ClipnestImporter().load(file.fileName());
    QVERIFY(!loaded);
    // One kind of error for all rows, the empty file included; a file that cannot be opened is
    // reported differently.
    QCOMPARE(loaded.error().kind, ExchangeError::Kind::undecodable);
}

void TestExportImport::failuresAreErrors()
{
    // No store: both directions say so.
    Database closed(Database::Options{.directory = path(u"closed"_s)});
    // The database was constructed but setup was never called, so there is no store to read from.
    auto exported = ExportService(closed).exportItems({ItemType::text}, {}, path(u"x.json"_s));
    QCOMPARE(exported.error().kind, ExchangeError::Kind::noStore);
    // The failure must come before the target file is created.
    QVERIFY(!QFile::exists(path(u"x.json"_s)));
    // The missing store is reported even though there is nothing to import.
    QCOMPARE(ImportService(closed).import({}, {}, {}, {}).error().kind, ExchangeError::Kind::noStore);

    // A folder that is not there cannot be written to; an existing file is replaced whole.
    TestStore store(path(u"store"_s));
    // The export does not create the folder for its file.
    exported = ExportService(store.database).exportItems({ItemType::text}, {}, path(u"missing/x.json"_s));
    QCOMPARE(exported.error().kind, ExchangeError::Kind::writeFailed);
    const QString existing = path(u"existing.json"_s);
    QFile old(existing);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();
    // Choosing no kinds and no folders is not an error: the export succeeds and writes a file
    // without clips.
    QVERIFY(ExportService(store.database).exportItems({}, {}, existing));
    QVERIFY(load(existing).items.empty());

    // A clip of any source over capture's cap fails the import and stores nothing.
    const Importation::Folder folder{QUuid::createUuid(), u"W"_s, u"folder"_s, u"Red"_s, at(0)};
    // An x takes one byte in UTF-8, so this text is exactly one byte over. It is handed to
    // ImportService directly, which shows that the limit holds there as well and not only when a
    // file is read.
    Importation::Item oversized{QUuid::createUuid(),
                                QString(Importation::maximumClipBytes + 1, u'x'),
                                at(1),
                                u"b"_s,
                                u"n"_s,
                                QUrl(u"file:///x"_s),
                                ItemType::text,
                                {},
                                folder.id,
                                {},
                                {},
                                {}};
    const auto refused = ImportService(store.database).import({}, {folder}, {oversized}, {folder});
    QVERIFY(!refused);
    QCOMPARE(refused.error().kind, ExchangeError::Kind::tooLarge);
    QCOMPARE(refused.error().message, Importation::oversizedClipMessage());

    // Unreadable and oversized files are refused before they are read.
    auto loaded = ClipnestImporter().load(path(u"nothing-here.json"_s));
    QCOMPARE(loaded.error().kind, ExchangeError::Kind::unreadable);
    QFile huge(path(u"huge.json"_s));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(ClipnestImporter::maximumFileSize + 1)); // sparse: costs no disk
    huge.close();
    loaded = ClipnestImporter().load(huge.fileName());
    QCOMPARE(loaded.error().kind, ExchangeError::Kind::tooLarge);
    QVERIFY(loaded.error().message.contains(u"MB"_s));
}

/// The peak resident memory since the last reset, in bytes.
qint64 peakResidentBytes()
{
    // This file exists on Linux only; where it cannot be read the result is -1, and the caller
    // then skips its check of the memory.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line has the form "VmHWM:   12345 kB". Dropping the six characters of the label and
    // trimming leaves "12345 kB", whose first word times 1024 gives 12,641,280 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Writing 5 to this file makes the kernel set the peak back to the current resident size. Where it
// cannot be opened nothing happens.
void resetPeakResident()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void TestExportImport::clipsOverTheCaptureCapAreRefused_data()
{
    // The length is given in characters and the character as its UTF-8 bytes, because the cap
    // counts bytes. The euro sign takes three, so half the cap in characters makes one and a half
    // times the cap in bytes.
    QTest::addColumn<qint64>("characters");
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<bool>("loads");
    constexpr qint64 cap = Importation::maximumClipBytes;
    // The limit is inclusive: a clip of exactly this size still loads.
    QTest::newRow("at the cap") << cap << QByteArray("x") << true;
    QTest::newRow("one byte over") << cap + 1 << QByteArray("x") << false;
    // Fewer characters than the cap, more bytes once stored.
    QTest::newRow("over in UTF-8 only") << cap / 2 << QByteArray("\xe2\x82\xac") << false;
    QTest::newRow("a clip of most of the file") << qint64(240) * 1024 * 1024 << QByteArray("x") << false;
}

void TestExportImport::clipsOverTheCaptureCapAreRefused()
{
    QFETCH(qint64, characters);
    QFETCH(QByteArray, character);
    QFETCH(bool, loads);
    // Written a piece at a time: the test itself holds none of the clip.
    QFile file(path(u"one-clip.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Ends with the opening quote of the clip's text; the pieces written next become the inside of
    // that string.
    file.write(R"({"apps":[],"folders":[{"id":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C","name":"W","icon":"f",)"
               R"("color":"Red","createdAt":1}],"items":[{"id":"0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F","string":")");
    // About 1 MB of whole characters, so no piece ends in the middle of one. For a three-byte
    // character this is 349,525 characters or 1,048,575 bytes.
    const QByteArray piece = character.repeated(1024 * 1024 / character.size());
    const qint64 perPiece = piece.size() / character.size();
    // Counts down in characters and writes the rest in the last round: 1,048,577 times x gives one
    // full piece and then a single x, after which left is negative and the loop ends.
    for (qint64 left = characters; left > 0; left -= perPiece)
        file.write(left >= perPiece ? piece : character.repeated(left));
    file.write(R"(","createdAt":2,"appBundleId":"b","appName":"n","appBundleUrl":"file:///x","itemType":"Text",)"
               R"("pbType":"","collectionId":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C"}]})");
    file.close();

    // Done right before the load, so that an earlier peak, from this test or another, does not
    // hide what the load takes.
    resetPeakResident();
    const qint64 before = peakResidentBytes();
    const auto loaded = ClipnestImporter().load(file.fileName());
    const qint64 taken = peakResidentBytes() - before;
    QCOMPARE(bool(loaded), loads);
    if (loads) {
        // The size of a QString counts UTF-16 units, which equals the number of characters here
        // because the one row that loads consists of x.
        QCOMPARE(loaded->items.front().string.size(), characters);
        return;
    }
    // The text is compared because it names the reason: it must be the clip that was too large, as
    // in the direct import, and not the file.
    QCOMPARE(loaded.error().message, Importation::oversizedClipMessage());
    // The reader stops a piece past the cap, holding the text as read and in UTF-16, each with room to grow:
    // whatever the clip's size. Held whole, the largest clip here would take over 700 MB.
    QVERIFY2(before < 0 || taken < 8 * Importation::maximumClipBytes,
             qPrintable(u"the refused import took %1 MB"_s.arg(taken / (1024 * 1024))));
}

// Runs with a QCoreApplication, as the tests need no display. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestExportImport)
#include "TestExportImport.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/intents/IntentDispatcher.h"
#include "Clipnest/exchange/intents/ItemFetcher.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/script/Script.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QBuffer>
#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// A store with clips of every kind that matters to the fetcher, newest first by name.
struct Fixture
{
    StoreFixture store;
    // Refers into the store above, so the store has to be declared, and thus built, first.
    Database& database = store.database;
    Folder work;

    Fixture()
    {
        const auto context = database.backgroundContext();
        context->performAndWait([&] {
            FolderLoader::add(*context, u"Work"_s, u"Blue"_s, u"star"_s);
            (void)context->save();
        });
        // Read back after the save to learn the id of the stored collection. Taking the front is
        // enough because Work is the only one.
        work = FolderFetcher::fetch(database).front();
        // Builds a clip, lets the caller alter it, then inserts it. A larger age means an older
        // clip, so the ages 1 to 9 fix the order in which the tests expect the texts.
        const auto add = [&](const QString& text, qint64 age, auto change) {
            StoredClip item = StoredClips::text(text, age);
            change(item);
            StoredClips::insert(database, item);
        };
        const auto plain = [](StoredClip&) {};
        // This text and the one of age 3 differ in case and in the percent sign, which lets one
        // pair test both case folding and literal search.
        add(u"Ärger 100% sure"_s, 1, plain);
        add(u"a file"_s, 2, [](StoredClip& item) { item.itemType = u"File"_s; });
        add(u"ÄRGER 100 percent"_s, 3, plain);
        add(u"trashed"_s, 4, [](StoredClip& item) { item.markedDelete = true; });
        add(u"filed at work"_s, 5, [&](StoredClip& item) { item.collectionId = work.id; });
        // The name shares nothing with the text, so a hit on it can only come from searching
        // names.
        add(u"named"_s, 6, [](StoredClip& item) { item.name = u"Σχόλιο Log"_s; });
        add(u"files"_s, 7, [](StoredClip& item) { item.itemType = u"Multiple Files"_s; });
        add(u"other data"_s, 8, [](StoredClip& item) { item.itemType = u"Other"_s; });
        // Fifth among the clips a plain fetch may return, so it shows where the default limit of
        // four cuts off.
        add(u"oldest"_s, 9, plain);
    }
};

// Reduces clips to their texts and keeps their order, so one comparison checks both selection and
// sorting.
QStringList texts(const std::vector<ClipboardItem>& items)
{
    QStringList list;
    for (const ClipboardItem& item : items)
        list.append(item.string);
    return list;
}

const std::function<bool()> noSync = [] { return false; };

// Fills in just what reading clips needs. A test that adds, transforms or clears sets the matching
// member itself.
IntentServices services(Database& database)
{
    IntentServices services;
    services.database = &database;
    services.enablesSync = noSync;
    return services;
}

} // namespace

class TestIntentQueries : public QObject
{
    Q_OBJECT

private slots:
    void fetchesTheAskedClips_data();
    void fetchesTheAskedClips();
    void fetchBuildsTheStoreOnce();
    void collectionsMatchByCase();
    void transformsLoadWhenEmpty();
    void dispatcherChecksWhatComesIn_data();
    void dispatcherChecksWhatComesIn();
    void addHandsTextAndPictureInOneCall();
    void transformRunsTheChosenOne();
    void clearLeavesNoItems();
};

void TestIntentQueries::fetchesTheAskedClips_data()
{
    QTest::addColumn<QVariantMap>("input");
    QTest::addColumn<QStringList>("expected");
    const QStringList newest{u"Ärger 100% sure"_s, u"ÄRGER 100 percent"_s, u"filed at work"_s, u"named"_s};
    // Of the nine clips, the two file kinds, the other data and the trashed one drop out. That
    // leaves five, and the default limit keeps the newest four.
    QTest::newRow("defaults: the four newest that are no files, other data or trash") << QVariantMap() << newest;
    QTest::newRow("limit 0") << QVariantMap{{u"limit"_s, 0}} << QStringList();
    // Zero and negative limits are valid requests with an empty answer, not errors.
    QTest::newRow("negative limit") << QVariantMap{{u"limit"_s, -3}} << QStringList();
    QTest::newRow("limit beyond the store") << QVariantMap{{u"limit"_s, 100}} << (QStringList(newest) << u"oldest"_s);
    QTest::newRow("search folds case by Unicode")
        << QVariantMap{{u"text"_s, u"äRGER"_s}} << QStringList{u"Ärger 100% sure"_s, u"ÄRGER 100 percent"_s};
    // As a wildcard, the percent sign would also match "ÄRGER 100 percent".
    QTest::newRow("search for a literal %") << QVariantMap{{u"text"_s, u"100%"_s}} << QStringList{u"Ärger 100% sure"_s};
    // An underscore taken as a wildcard for one character would match all of these texts.
    QTest::newRow("search for a literal _ finds nothing") << QVariantMap{{u"text"_s, u"_"_s}} << QStringList();
    QTest::newRow("empty search keeps every text") << QVariantMap{{u"text"_s, QString()}} << newest;
    // A part of the name is enough: the stored name goes on with "Log".
    QTest::newRow("name in another case") << QVariantMap{{u"name"_s, u"σχόλιο"_s}} << QStringList{u"named"_s};
    QTest::newRow("collection by name") << QVariantMap{{u"collection"_s, u"Work"_s}} << QStringList{u"filed at work"_s};
}

void TestIntentQueries::fetchesTheAskedClips()
{
    QFETCH(QVariantMap, input);
    QFETCH(QStringList, expected);
    // Built anew for each row, so no row sees what another did to the store.
    Fixture fixture;
    TransformService service(nullptr);
    TransformManager transforms(service);
    const IntentDispatcher dispatcher(services(fixture.database), FolderQuery(fixture.database, noSync),
                                      TransformQuery(transforms, {}));
    const auto result = dispatcher.call(u"GetContent"_s, input);
    QVERIFY(result);
    QCOMPARE(result->toStringList(), expected);

    // Calls the fetcher directly because the dispatcher has no parameter for the order. From the
    // oldest end come ages 9, 8, 7 and 6; 8 and 7 are of excluded types, so a limit of 2 gives
    // "oldest" and "named". This shows that clips are filtered before the limit counts them.
    ItemFetcher::Input oldestFirst;
    oldestFirst.sortOrder = SortOrder::oldest;
    oldestFirst.limit = 2;
    QCOMPARE(texts(ItemFetcher(oldestFirst).fetch(fixture.database, noSync)), (QStringList{u"oldest"_s, u"named"_s}));
}

void TestIntentQueries::fetchBuildsTheStoreOnce()
{
    // A clip an earlier run stored; this run has not set the store up yet.
    StoreFixture store;
    StoredClips::insert(store.database, StoredClips::text(u"kept"_s));
    store.reopen({}, {.isSetUp = false});
    Database& database = store.database;
    // Atomic because either of the two threads below may be the one that sets up the store and so
    // triggers the observer.
    std::atomic<int> setups = 0;
    const Platform::NotificationCenter::Observation observer =
        Platform::NotificationCenter::defaultCenter().addObserver(
            Database::didSetupContainer, nullptr, [&setups](const Platform::Notification&) { ++setups; });
    std::atomic<int> syncReads = 0;
    const std::function<bool()> countedSync = [&syncReads] {
        ++syncReads;
        return false;
    };
    // Two scripts at once, before anything built the store: both answer from one store.
    QStringList first;
    QStringList second;
    // The thread writes to second and uses locals by reference, so it has to be joined before any
    // of them is read or destroyed.
    std::thread other([&] { second = texts(ItemFetcher({}).fetch(database, countedSync)); });
    first = texts(ItemFetcher({}).fetch(database, countedSync));
    other.join();
    QCOMPARE(first, QStringList{u"kept"_s});
    QCOMPARE(second, QStringList{u"kept"_s});
    // Both fetches may find the store not set up, yet one setup must serve them both.
    QCOMPARE(setups.load(), 1);
    // Whether one thread or both ask for the sync setting depends on timing, so just the lower
    // bound is checked.
    QVERIFY(syncReads >= 1);
    // False means that there was nothing left to set up.
    QVERIFY(!database.setupIfNeeded(false));
}

void TestIntentQueries::collectionsMatchByCase()
{
    Fixture fixture;
    const FolderQuery query(fixture.database, noSync);
    // Collections are found by any part of their name: "or" lies inside "Work".
    QCOMPARE(query.entities(u"or"_s).size(), 1u);
    // Unlike the search for clips, this one respects case.
    QVERIFY(query.entities(u"WORK"_s).empty());
    QCOMPARE(query.entities(QList<QUuid>{fixture.work.id}).front().name, u"Work"_s);
    // An unknown id is left out of the answer and is no error.
    QVERIFY(query.entities(QList<QUuid>{QUuid::createUuid()}).empty());
}

void TestIntentQueries::transformsLoadWhenEmpty()
{
    TransformService service(nullptr);
    TransformManager transforms(service);
    int loads = 0;
    // The loader stands in for reading the saved transforms: it counts its calls and fills the
    // manager, which starts out empty.
    const TransformQuery query(transforms, [&] {
        ++loads;
        transforms.seedDefaults();
    });
    // Any search text lists them all, and only the first question loads.
    const std::vector<Transform> all = query.entities(u"no transform holds this"_s);
    QCOMPARE(all.size(), TransformManager::defaultTransforms().size());
    QCOMPARE(query.suggestedEntities(), all);
    // Two questions have been asked by now. The second found the list filled and did not load
    // again.
    QCOMPARE(loads, 1);
    // Asks for the third transform, an unknown id and the first. The unknown one is dropped and
    // the other two come back, first before third.
    const auto picked = query.entities(QList<QUuid>{all[2].id, QUuid::createUuid(), all[0].id});
    QCOMPARE(picked.size(), 2u);
    QCOMPARE(picked[0].id, all[0].id); // list order, not the order asked
}

void TestIntentQueries::dispatcherChecksWhatComesIn_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantMap>("parameters");
    // The error kind travels as an int, a type that test columns take as it is.
    QTest::addColumn<int>("kind");
    using K = IntentError::Kind;
    QTest::newRow("unknown method") << u"Delete"_s << QVariantMap() << int(K::unknownMethod);
    // A parameter the method does not know is refused rather than ignored, so a misspelt one
    // cannot go unnoticed.
    QTest::newRow("unknown parameter") << u"GetContent"_s << QVariantMap{{u"sort"_s, u"x"_s}}
                                       << int(K::invalidArguments);
    // Digits in a string are refused as well: over the bus the limit has to arrive as a number.
    QTest::newRow("limit that is no number")
        << u"GetContent"_s << QVariantMap{{u"limit"_s, u"10"_s}} << int(K::invalidArguments);
    QTest::newRow("unknown collection") << u"GetContent"_s << QVariantMap{{u"collection"_s, u"Home"_s}}
                                        << int(K::notFound);
    // Part of a name is enough when collections are searched, but here it must not pick one, or a
    // clip could be filed in the wrong place.
    QTest::newRow("a collection's name must match whole")
        << u"GetContent"_s << QVariantMap{{u"collection"_s, u"Wor"_s}} << int(K::notFound);
    QTest::newRow("transform without text")
        << u"TransformContent"_s << QVariantMap{{u"transform"_s, u"Uppercase"_s}} << int(K::invalidArguments);
    // One character over the limit. No transform is named, so the size is checked even when the
    // text would come back unchanged.
    QTest::newRow("transform input over the cap")
        << u"TransformContent"_s << QVariantMap{{u"text"_s, QString(IntentDispatcher::transformInputLimit + 1, u'a')}}
        << int(K::invalidArguments);
    QTest::newRow("unknown transform") << u"TransformContent"_s
                                       << QVariantMap{{u"text"_s, u"a"_s}, {u"transform"_s, u"Reverse"_s}}
                                       << int(K::notFound);
    QTest::newRow("picture over the cap")
        << u"AddContent"_s << QVariantMap{{u"image"_s, QByteArray(IntentDispatcher::imageByteLimit + 1, 'x')}}
        << int(K::invalidArguments);
    const qsizetype clipLimit = Platform::Pasteboard::defaultItemSizeLimit;
    QTest::newRow("picture past what a copy may hold")
        << u"AddContent"_s << QVariantMap{{u"image"_s, QByteArray(clipLimit + 1, 'x')}} << int(K::invalidArguments);
    QTest::newRow("text past what a copy may hold")
        << u"AddContent"_s << QVariantMap{{u"text"_s, QString(clipLimit + 1, u'a')}} << int(K::invalidArguments);
    // The euro sign is one UTF-16 unit but three bytes in UTF-8. With a limit of 100 this would be
    // 34 characters, well under it, yet 102 bytes. The size therefore has to be measured in UTF-8.
    QTest::newRow("text past it in UTF-8 alone")
        << u"AddContent"_s << QVariantMap{{u"text"_s, QString(clipLimit / 3 + 1, u'€')}} << int(K::invalidArguments);
    QTest::newRow("name past it") << u"AddContent"_s
                                  << QVariantMap{{u"text"_s, u"a"_s}, {u"name"_s, QString(clipLimit + 1, u'n')}}
                                  << int(K::invalidArguments);
    // A string in place of bytes is refused. It is not taken as a path to open, so a caller cannot
    // make the program read a file this way.
    QTest::newRow("picture that is text")
        << u"AddContent"_s << QVariantMap{{u"image"_s, u"/etc/passwd"_s}} << int(K::invalidArguments);
}

void TestIntentQueries::dispatcherChecksWhatComesIn()
{
    QFETCH(QString, method);
    QFETCH(QVariantMap, parameters);
    QFETCH(int, kind);
    Fixture fixture;
    TransformService service(nullptr);
    TransformManager transforms(service);
    bool added = false;
    IntentServices adding = services(fixture.database);
    // Takes the place of the real add and just notes that it was called.
    adding.addItem = [&](auto, auto, auto, auto) { added = true; };
    // This loader fills in the default transforms, so an unknown name is looked up in a real list
    // and not in an empty one.
    const IntentDispatcher dispatcher(adding, FolderQuery(fixture.database, noSync),
                                      TransformQuery(transforms, [&] { transforms.seedDefaults(); }));
    const auto result = dispatcher.call(method, parameters);
    QVERIFY(!result);
    QCOMPARE(int(result.error().kind), kind);
    QVERIFY(!result.error().message.isEmpty());
    // A request has to be checked in full before anything is handed on, so a refused one must
    // never have reached addItem.
    QVERIFY(!added);
}

void TestIntentQueries::addHandsTextAndPictureInOneCall()
{
    Fixture fixture;
    TransformService service(nullptr);
    TransformManager transforms(service);
    // Records the arguments of one addItem call. The optional members tell "not given" apart from
    // an empty value, while the text has no such state.
    struct Call
    {
        std::optional<QImage> image;
        QString text;
        std::optional<Folder> folder;
        std::optional<QString> name;
    };
    std::vector<Call> calls;
    IntentServices adding = services(fixture.database);
    adding.addItem = [&](auto image, auto text, auto folder, auto name) {
        calls.push_back({std::move(image), std::move(text), std::move(folder), std::move(name)});
    };
    const IntentDispatcher dispatcher(adding, FolderQuery(fixture.database, noSync), TransformQuery(transforms, {}));
    // Encoded to PNG in memory because the dispatcher takes pictures as bytes. The uneven size of
    // 3 by 2 would reveal swapped sides after decoding.
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    // Writes straight into png, so the bytes are there once the picture has been saved.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    QVERIFY(dispatcher.call(
        u"AddContent"_s,
        {{u"text"_s, u"caption"_s}, {u"image"_s, png}, {u"collection"_s, u"Work"_s}, {u"name"_s, u"Shot"_s}}));
    // Bytes that are no picture add the text alone; nothing at all adds the empty text.
    QVERIFY(dispatcher.call(u"AddContent"_s, {{u"text"_s, u"alone"_s}, {u"image"_s, QByteArray("not a picture")}}));
    QVERIFY(dispatcher.call(u"AddContent"_s, {}));
    // One call for each of the three requests: text and picture together must make one clip, not
    // two.
    QCOMPARE(calls.size(), 3u);
    QCOMPARE(calls[0].image->size(), QSize(3, 2));
    QCOMPARE(calls[0].text, u"caption"_s);
    QCOMPARE(calls[0].folder->id, fixture.work.id);
    QCOMPARE(calls[0].name, u"Shot"_s);
    QVERIFY(!calls[1].image);
    QCOMPARE(calls[1].text, u"alone"_s);
    QCOMPARE(calls[2].text, QString());
    QVERIFY(!calls[2].folder && !calls[2].name);
}

void TestIntentQueries::transformRunsTheChosenOne()
{
    TestDataFolder folder;
    Database database{Database::Options{}};
    // Here the transforms really run, so the service gets a script engine; the other tests pass
    // null.
    TransformService service(std::make_unique<Platform::Script>());
    TransformManager transforms(service);
    std::vector<Transform> list = TransformManager::defaultTransforms();
    // Turned off throughout, so the runs below show that an explicit request does not depend on
    // this flag.
    for (Transform& transform : list)
        transform.activated = false;
    // The function body is never closed, so the script cannot be parsed. It goes at the end, which
    // leaves the first two entries, Uppercase and Lowercase, at indexes 0 and 1.
    list.push_back({QUuid::createUuid(), u"Broken"_s, false, false, true, u"function transform(clip) {"_s, {}});
    transforms.setTransforms(list);
    IntentServices transforming = services(database);
    transforming.transformService = &service;
    const IntentDispatcher dispatcher(transforming, FolderQuery(database, noSync), TransformQuery(transforms, {}));
    // Turns an error into a marker that equals none of the expected texts, so a refused call fails
    // its comparison visibly.
    const auto run = [&](const QVariantMap& parameters) {
        return dispatcher.call(u"TransformContent"_s, parameters).value_or(u"<error>"_s).toString();
    };
    // No transform returns the text exactly; a deactivated one still runs; by id or name in any case.
    QCOMPARE(run({{u"text"_s, u" Mixed Case \n"_s}}), u" Mixed Case \n"_s);
    QCOMPARE(run({{u"text"_s, u"Mixed"_s}, {u"transform"_s, list[0].name}}), u"MIXED"_s);
    // Ids are accepted in the form without braces. The second entry answers, which shows that the
    // id was used and not simply the first transform.
    QCOMPARE(run({{u"text"_s, u"Mixed"_s}, {u"transform"_s, list[1].id.toString(QUuid::WithoutBraces)}}), u"mixed"_s);
    QCOMPARE(run({{u"text"_s, u"Mixed"_s}, {u"transform"_s, list[0].name.toLower()}}), u"MIXED"_s);
    // A script that fails gives the text back.
    QCOMPARE(run({{u"text"_s, u"Mixed"_s}, {u"transform"_s, u"Broken"_s}}), u"Mixed"_s);
    QCOMPARE(transforms.transforms(), list); // nothing about the list changed
}

void TestIntentQueries::clearLeavesNoItems()
{
    TestDataFolder folder;
    Database database{Database::Options{}};
    TransformService service(nullptr);
    TransformManager transforms(service);
    Platform::MemoryPasteboard pasteboard;
    // One item, even without content, makes the pasteboard non-empty, so the check at the end can
    // tell a clear from no action.
    pasteboard.setItems({Platform::PasteboardItem()});
    IntentServices clearing = services(database);
    clearing.pasteboard = &pasteboard;
    const IntentDispatcher dispatcher(clearing, FolderQuery(database, noSync), TransformQuery(transforms, {}));
    QVERIFY(dispatcher.call(u"ClearClipboard"_s, {}));
    QVERIFY(pasteboard.items().isEmpty());
}

QTEST_GUILESS_MAIN(TestIntentQueries)
#include "TestIntentQueries.moc"

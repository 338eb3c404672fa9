// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"
#include "support/StoreFixture.h"

#include <QHash>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using namespace Clipnest::ListQuery;

namespace
{

// Runs the fetch requests built by ListQuery against a real store and compares the clips they
// select. Sixty clips are inserted once, each known by its number n, and fetched() turns the
// result of a request back into those numbers. Each data row therefore states the expected clips
// in their order, and for the main list also the total over all pages. The store is shared by all
// rows, so tests must only read from it. The last test checks comparisons and page arithmetic
// without the store.
const QDateTime base = QDateTime::fromString(u"2026-03-01T08:00:00Z"_s, Qt::ISODate);
// Clips 25 to 39 carry this folder's id, which is how the collection rows find them.
const Folder work{QUuid(u"{6f1d2c3b-0000-4000-8000-00000000000a}"_s), base, u"Work"_s, u"Blue"_s, u"folder"_s, {}};

// One minute apart, so no two clips share a date and the order is fixed: clip 24 is dated 08:24.
QDateTime createdAt(int n)
{
    return base.addSecs(60 * n);
}

/// Sixty clips, clip n made n minutes after the first, so the newest-first order is n falling:
///   0-24  Terminal text "ls -la run n"
///  25-39  Editor text "draft n" in the collection Work; 30-32 locked, 33 named "Quarterly"
///  40-44  in the trash; 44 "trashed école"
///  45-59  one of each kind and the search cases (see below)
StoredClip fixture(int n)
{
    StoredClip item;
    item.id = QUuid::createUuid();
    item.createdAt = createdAt(n);
    // These are the values of an ordinary Editor text. The ranges below change them first, then
    // the switch gives single clips from 45 on their own content.
    item.itemType = u"Text"_s;
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.device = u"mac"_s;
    if (n < 25) {
        // Only the name changes; the bundle identifier stays that of the Editor.
        item.appName = u"Terminal"_s;
        item.string = u"ls -la run %1"_s.arg(n);
    } else if (n < 40) {
        item.string = u"draft %1"_s.arg(n);
        item.collectionId = work.id;
        item.locked = n >= 30 && n <= 32;
        if (n == 33)
            item.name = u"Quarterly"_s;
    } else if (n < 45) {
        item.markedDelete = true;
        item.string = n == 44 ? u"trashed école"_s : u"trashed %1"_s.arg(n);
    }
    switch (n) {
    case 45:
        item.string = u"ÉCOLE primaire"_s;
        break;
    case 46:
        item.string = u"école maternelle"_s;
        break;
    case 47:
        item.itemType = u"Image"_s;
        // Without any text, this clip can be found by its kind but not by a search of its string.
        item.string = QString();
        item.appName = u"Viewer"_s;
        break;
    case 48:
        item.itemType = u"Link"_s;
        item.string = u"https://example.org/x"_s;
        // The word "Image" is in the title alone, not in the address, so a hit on this clip proves
        // that link titles are searched.
        item.contentLinkTitle = u"Image gallery"_s;
        item.contentLinkUrl = QUrl(item.string.value());
        break;
    case 49:
        item.itemType = u"File"_s;
        item.string = u"/home/u/report.pdf"_s;
        item.contentFileUrl = QUrl::fromLocalFile(item.string.value());
        break;
    case 50:
        item.itemType = u"Multiple Files"_s;
        item.string = u"a.txt\nb.txt"_s;
        item.contentMFilesArrayUrl = u"file:///a.txt\nfile:///b.txt"_s;
        break;
    case 51:
        item.itemType = u"Color"_s;
        item.string = u"#FF0000"_s;
        break;
    case 52:
        item.itemType = u"Emoji"_s;
        item.string = u"😀"_s;
        break;
    case 53:
        item.itemType = u"Rich Text"_s;
        // Written with a small "i", so a case-sensitive search for "Image" must miss it.
        item.string = u"Rich image caption"_s;
        break;
    case 54:
        // Belongs with clip 56: as plain text "0%" occurs here alone, while "%" as a wildcard
        // would also match "100 percent".
        item.string = u"100% sure"_s;
        break;
    case 55:
        // Holds "_n" literally. As a wildcard the underscore would stand for any character and
        // also match the "un" in "run 1".
        item.string = u"file_name"_s;
        break;
    case 56:
        item.string = u"100 percent"_s;
        break;
    case 57:
        item.string = u"a x marks"_s;
        break;
    case 58:
        item.string = u"Image of cat"_s;
        break;
    case 59:
        // Contains "Terminal" in its text although its app is the Editor, so a search for the word
        // has to combine two fields.
        item.string = u"Terminal notes"_s;
        item.name = u""_s; // cleared in the detail view: stored empty, still no name
        break;
    }
    return item;
}

// Both ends are included and the direction follows from them: range(59, 50) gives ten falling
// numbers, and equal ends give one.
QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int n = from; from >= to ? n >= to : n <= to; from >= to ? --n : ++n)
        numbers.append(n);
    return numbers;
}

// Both limits are 10, so a page of either list holds ten clips and the expected ranges can be read
// as pages.
Preference settings(bool caseSensitive)
{
    Preference preference;
    preference.fetchLimit = Preference::FetchLimit::l10;
    preference.fetchLimitSideWindow = Preference::FetchLimit::l10;
    preference.usesCaseSensitiveWhenSearch = caseSensitive;
    return preference;
}

// Lets a data row set a few fields of a default Filter within one expression.
Filter filterOf(std::function<void(Filter&)> edit)
{
    Filter filter;
    edit(filter);
    return filter;
}

} // namespace

// The test columns pass these types through Qt's meta type system. The macro specializes a Qt
// template, so it stands at global scope and not in the unnamed namespace.
Q_DECLARE_METATYPE(Category)
Q_DECLARE_METATYPE(Filter)
Q_DECLARE_METATYPE(SideWindowSelection)

class TestListQuery : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for all tests, unlike init(), which saves building sixty clips for every data row.
    void initTestCase();
    void cleanupTestCase();
    void mainListSelects_data();
    void mainListSelects();
    void sideListSelects_data();
    void sideListSelects();
    void equalities();

private:
    QList<int> fetched(const Platform::FetchRequest& request);

    std::unique_ptr<StoreFixture> m_data;
    // The ids are random on every run, so expected results name the clip by n and this map
    // translates.
    QHash<QUuid, int> m_numbers;
};

void TestListQuery::initTestCase()
{
    m_data = std::make_unique<StoreFixture>();
    const auto context = m_data->database.backgroundContext();
    QVERIFY(context);
    // A failed QVERIFY leaves just the lambda, but it marks initTestCase() as failed, and Qt Test
    // then skips the test functions.
    context->performAndWait([&] {
        for (int n = 0; n < 60; ++n) {
            const StoredClip item = fixture(n);
            m_numbers.insert(*item.id, n);
            QVERIFY(context->insert(StoredClip::entityName, item.values()));
        }
        QVERIFY(context->save());
    });
}

void TestListQuery::cleanupTestCase()
{
    m_data.reset();
}

QList<int> TestListQuery::fetched(const Platform::FetchRequest& request)
{
    QList<int> numbers;
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        const auto objects = context->fetch(request);
        if (!objects) {
            // The message explains the failed comparison that follows where a row expected clips.
            qWarning() << objects.error().message;
            return;
        }
        for (const Platform::ManagedObject& object : *objects)
            numbers.append(m_numbers.value(StoredClip::fromObject(object).id.value_or(QUuid()), -1));
    });
    return numbers;
}

void TestListQuery::mainListSelects_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("total");

    const Category all = Category::all();
    const Filter none;
    // 55 is the sixty clips without the five in the trash.
    QTest::newRow("all, first page") << all << none << QString() << 0 << false << range(59, 50) << 55;
    // Pages count from 0: page 5 skips 50 of the 55 clips and leaves the last five.
    QTest::newRow("all, last page") << all << none << QString() << 5 << false << range(4, 0) << 55;
    QTest::newRow("all, past the last page is empty") << all << none << QString() << 6 << false << QList<int>() << 55;
    QTest::newRow("trash only") << Category::trash() << none << QString() << 0 << false << range(44, 40) << 5;
    // No clip in the trash is locked, so applying the filter would leave nothing.
    QTest::newRow("trash ignores the filter") << Category::trash() << filterOf([](Filter& f) { f.locked = true; })
                                              << QString() << 0 << false << range(44, 40) << 5;
    const ClipboardApp terminal{{}, u"Terminal"_s, {}, u"org.example.Terminal"_s};
    // Clips 0 to 24 carry the name Terminal but the Editor's bundle identifier, so the 25 expected
    // hits depend on the name.
    QTest::newRow("app, 3 pages") << Category::app(terminal) << none << QString() << 0 << false << range(24, 15) << 25;
    QTest::newRow("app, page 3 of 3") << Category::app(terminal) << none << QString() << 2 << false << range(4, 0)
                                      << 25;
    QTest::newRow("collection, 2 pages") << Category::folder(work) << none << QString() << 0 << false << range(39, 30)
                                         << 15;
    QTest::newRow("collection ignores the filter")
        << Category::folder(work) << filterOf([](Filter& f) { f.itemType = ItemType::image; }) << QString() << 1
        << false << range(29, 25) << 15;
    QTest::newRow("kind") << Category::itemType(ItemType::image) << none << QString() << 0 << false << QList<int>{47}
                          << 1;
    QTest::newRow("filter: locked") << all << filterOf([](Filter& f) { f.locked = true; }) << QString() << 0 << false
                                    << range(32, 30) << 3;
    // Clip 59 has a name that is stored but empty, and it must count as unnamed.
    QTest::newRow("filter: named, an empty name is none")
        << all << filterOf([](Filter& f) { f.hasName = true; }) << QString() << 0 << false << QList<int>{33} << 1;
    // Clips 20 and 24 lie exactly on the two limits and are left out, which leaves 21 to 23.
    QTest::newRow("filter: app and strict dates") << all << filterOf([&](Filter& f) {
        f.app = terminal;
        f.fromDate = createdAt(20);
        f.toDate = createdAt(24);
        f.useFromDate = true;
        f.useToDate = true;
    }) << QString() << 0 << false << range(23, 21) << 3;
    // The dates are set but their two switches stay off, so the result is the same as without a
    // filter.
    QTest::newRow("filter: dates switched off") << all << filterOf([&](Filter& f) {
        f.fromDate = createdAt(20);
        f.toDate = createdAt(24);
    }) << QString() << 0 << false << range(59, 50)
                                                << 55;
    // 55 clips less the 15 in Work make 40. Page 3 skips 30 of them, which are 59 to 45 and 24 to
    // 10, and starts at 9.
    QTest::newRow("filter: in no collection, 4 pages")
        << all << filterOf([](Filter& f) { f.selectFolder = SelectFolder::none(); }) << QString() << 3 << false
        << range(9, 0) << 40;
    QTest::newRow("filter: the collection and a kind") << all << filterOf([](Filter& f) {
        f.selectFolder = SelectFolder::folder(work);
        f.itemType = ItemType::text;
    }) << QString() << 1 << false << range(29, 25) << 15;

    // A search needs two characters; below that the list is shown as if no search was made.
    QTest::newRow("search: one character searches nothing")
        << all << none << u"e"_s << 0 << false << range(59, 50) << 55;
    // The main list does not trim, so the blank counts and has to match as well: "a x marks" is
    // hit, the "/x" in clip 48 is not.
    QTest::newRow("search: a blank and a letter are two")
        << all << none << u" x"_s << 0 << false << QList<int>{57} << 1;
    // Clip 44 contains the word too but is in the trash, where a row below finds it.
    QTest::newRow("search: accents fold") << all << none << u"école"_s << 0 << false << QList<int>{46, 45} << 2;
    QTest::newRow("search: Unicode case pair") << all << none << u"ÉCOLE"_s << 0 << false << QList<int>{46, 45} << 2;
    QTest::newRow("search: in the trash")
        << Category::trash() << none << u"école"_s << 0 << false << QList<int>{44} << 1;
    QTest::newRow("search: no hits, 0 pages") << all << none << u"zzzz"_s << 0 << false << QList<int>() << 0;
    QTest::newRow("search: percent is no wildcard") << all << none << u"0%"_s << 0 << false << QList<int>{54} << 1;
    QTest::newRow("search: underscore is no wildcard") << all << none << u"_n"_s << 0 << false << QList<int>{55} << 1;
    QTest::newRow("search: the name") << all << none << u"quarterly"_s << 0 << false << QList<int>{33} << 1;
    QTest::newRow("search: the link title") << all << none << u"GALLERY"_s << 0 << false << QList<int>{48} << 1;
    // Clip 59 matches by its text and 0 to 24 by their app name, 26 in all. The first page is 59
    // and the nine newest of the others.
    QTest::newRow("search: the app name, 3 pages")
        << all << none << u"termin"_s << 0 << false << (QList<int>{59} + range(24, 16)) << 26;
    QTest::newRow("search: any case") << all << none << u"Image"_s << 0 << false << QList<int>{58, 53, 48} << 3;
    QTest::newRow("search: case-sensitive") << all << none << u"Image"_s << 0 << true << QList<int>{58, 48} << 2;
    QTest::newRow("search: case-sensitive, the other case")
        << all << none << u"ÉCOLE"_s << 0 << true << QList<int>{45} << 1;
    // Clip 52 is an emoji, but the word occurs in no text field and the main list does not read it
    // as a kind.
    QTest::newRow("search: kind keywords are the side window's")
        << all << none << u"emoji"_s << 0 << false << QList<int>() << 0;
    QTest::newRow("search within the filter")
        << all << filterOf([](Filter& f) { f.locked = true; }) << u"31"_s << 0 << false << QList<int>{31} << 1;
}

void TestListQuery::mainListSelects()
{
    QFETCH(Category, category);
    QFETCH(Filter, filter);
    QFETCH(QString, search);
    QFETCH(int, page);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, shown);
    QFETCH(int, total);

    Main main;
    main.category = category;
    main.filter = filter;
    main.searchText = search;
    main.pagination.currentPage = page;
    Platform::FetchRequest request = mainRequest(main, settings(caseSensitive));
    QCOMPARE(request.fetchLimit, 10);
    // currentPage starts at 0, so the offset is the number of clips on the pages before it.
    QCOMPARE(request.fetchOffset, page * 10);
    QCOMPARE(fetched(request), shown);

    // Starts at -1 because 0 is a valid answer, as in the search without hits; only a value from
    // the callback ends the wait.
    int counted = -1;
    // The request still has its limit and offset, yet the count must cover all matches: 55 for
    // page 5, which shows five.
    m_data->database.count(request, [&counted](int count) { counted = count; });
    QTRY_VERIFY(counted >= 0);
    QCOMPARE(counted, total);
    // Adding 9 before dividing rounds up: 55 clips give 6 pages, and 0 clips give none.
    QCOMPARE(pageCount(counted, Preference::FetchLimit::l10), (total + 9) / 10);
}

void TestListQuery::sideListSelects_data()
{
    QTest::addColumn<SideWindowSelection>("selection");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("shown");

    const SideWindowSelection search = SideWindowSelection::search();
    QTest::newRow("everything, one list size") << SideWindowSelection::all() << QString() << false << range(59, 50);
    QTest::newRow("a collection") << SideWindowSelection::collection(work) << QString() << false << range(39, 30);
    // 58, 53 and 48 match by their text. 47 has no text and comes in because the whole search is
    // the name of its kind.
    QTest::newRow("search: the keyword adds its kind") << search << u"image"_s << false << QList<int>{58, 53, 48, 47};
    QTest::newRow("search: no keyword in a longer word") << search << u"images"_s << false << QList<int>();
    // 55 matches by its text "file_name"; 50 and 49 come in by kind, a list of files and a single
    // file.
    QTest::newRow("search: keywords in any case, files of both kinds")
        << search << u"FILE"_s << false << QList<int>{55, 50, 49};
    // The setting governs the text and drops 53 with its small "i". The keyword is recognised in
    // any case, so 47 stays.
    QTest::newRow("search: case-sensitive keeps the keyword") << search << u"Image"_s << true << QList<int>{58, 48, 47};
    // Unlike the main list, the side window trims first. What is left is one letter, which is too
    // short to search.
    QTest::newRow("search: trimmed to one letter searches nothing") << search << u" x\n"_s << false << range(59, 50);
    QTest::newRow("search: trimmed") << search << u"  école "_s << false << QList<int>{46, 45};
    // The keyword covers plain and rich text. 52 to 47 are other kinds and 44 to 40 are in the
    // trash, so the ten places end with 39.
    QTest::newRow("search: text kinds") << search << u"text"_s << false
                                        << QList<int>{59, 58, 57, 56, 55, 54, 53, 46, 45, 39};
    QTest::newRow("search: emoji") << search << u"emoji"_s << false << QList<int>{52};
    QTest::newRow("search: color") << search << u"Color"_s << false << QList<int>{51};
    QTest::newRow("search: link") << search << u"link"_s << false << QList<int>{48};
    QTest::newRow("search: never the trash") << search << u"trashed"_s << false << QList<int>();
}

void TestListQuery::sideListSelects()
{
    QFETCH(SideWindowSelection, selection);
    QFETCH(QString, search);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, shown);
    const Platform::FetchRequest request = sideWindowRequest(selection, search, settings(caseSensitive));
    // The side window has no pages and always reads from the newest clip on.
    QCOMPARE(request.fetchOffset, 0);
    QCOMPARE(fetched(request), shown);
}

void TestListQuery::equalities()
{
    Folder renamed = work;
    renamed.name = u"Work, renamed"_s;
    renamed.color = u"Green"_s;
    // A selected collection is the same one after a rename, so the selection is compared without
    // name and color.
    QCOMPARE(SideWindowSelection::collection(work), SideWindowSelection::collection(renamed));
    QVERIFY(SideWindowSelection::collection(work) != SideWindowSelection::all());
    // The folder in a filter is compared more strictly: here the renamed folder counts as a
    // different one.
    QVERIFY(SelectFolder::folder(work) != SelectFolder::folder(renamed));
    QCOMPARE(SelectFolder::folder(work), SelectFolder::folder(work));

    const Filter filter;
    Filter datesOnly = filter;
    datesOnly.fromDate = datesOnly.fromDate.addSecs(-60);
    QVERIFY(!datesOnly.useFromDate);
    // A date counts in the comparison even while its switch is off, although it has no effect on
    // the query.
    QVERIFY(datesOnly != filter);
    QCOMPARE(Filter(filter), filter);

    // A thumb with a skin tone is two code points and four UTF-16 units, but one character to the
    // user.
    QCOMPARE(characterCount(u"👍🏽"_s), 1);
    QCOMPARE(characterCount(u" x"_s), 2);
    QCOMPARE(pageCount(0, Preference::FetchLimit::l100), 0);
    QCOMPARE(pageCount(100, Preference::FetchLimit::l100), 1);
    // One clip over a full page opens another: 101 at 100 a page make 2 pages, while exactly 100
    // still fit on one.
    QCOMPARE(pageCount(101, Preference::FetchLimit::l100), 2);
    QCOMPARE(pageCount(250, Preference::FetchLimit::l100), 3);
    Main main;
    main.pagination.currentPage = 3;
    Preference large;
    large.fetchLimit = Preference::FetchLimit::l1000;
    // The offset follows the page size in the preference: page 3 with 1000 clips a page starts at
    // 3000.
    QCOMPARE(mainRequest(main, large).fetchOffset, 3000);
}

QTEST_GUILESS_MAIN(TestListQuery)
#include "TestListQuery.moc"

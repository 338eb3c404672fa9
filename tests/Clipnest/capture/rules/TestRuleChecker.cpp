// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/RuleChecker.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

using Entries = QList<std::pair<PasteboardType, QByteArray>>;
using Urls = QList<QUrl>;

namespace
{

// Checks which clipboard changes, items and source applications RuleChecker lets through, and that
// IgnoreSettings stores and rereads its lists. The tests are mostly table-driven: a _data method
// lists the rows, and its partner puts a row into the shared preference or ignore settings and
// compares one answer of the checker. init() rebuilds the folder, settings and preference before
// each row, so a row may change them freely. The preference has to be filled in before checker()
// is called, because the answer is asked for in the same expression.
std::vector<Preference::TrackFile> trackFiles(const Urls& urls)
{
    // One entry is made per URL, in the same order, with only the first field set. An empty URL is
    // kept as an entry, which rejectsFilesInIgnoredFolders relies on.
    std::vector<Preference::TrackFile> files;
    for (const QUrl& url : urls)
        files.push_back({url});
    return files;
}

PasteboardItem textItem(const QByteArray& text)
{
    return PasteboardItem::withData({{PasteboardType::string(), text}});
}

// Pairs the marker type with ordinary text. Without the marker the item would pass like the "plain
// text" row, so a rejection can only come from the marker.
PasteboardItem marked(const char* type)
{
    return PasteboardItem::withData(
        {{PasteboardType::string(), "x"}, {PasteboardType(QString::fromLatin1(type)), "1"}});
}

} // namespace

class TestRuleChecker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void allowAndIgnoreLists_data();
    void allowAndIgnoreLists();
    void rejectsMarkedPasteboards_data();
    void rejectsMarkedPasteboards();
    void rejectsIgnoredWords_data();
    void rejectsIgnoredWords();
    void rejectsFilesInIgnoredFolders_data();
    void rejectsFilesInIgnoredFolders();
    void ignoredFoldersMatchCanonicalPaths();
    void listsEveryItemsTypes();
    void ignoreSettingsKeepTheirValues();

private:
    RuleChecker checker();

    // Holds the settings file and the paths the tests build, so it is created before the other
    // members in init().
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<IgnoreSettings> m_ignore;
    Preference m_preference;
    // The folders handed to the checker as the places of desktop entries, the user's first and the
    // system's second.
    QStringList m_applicationDirs;
};

// Qt Test runs this before each test function and again before each data row, so changes made by
// one row are gone in the next.
void TestRuleChecker::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    // The settings live in a file inside the fresh folder. ignoreSettingsKeepTheirValues opens the
    // same path again, so the file name must match there.
    m_ignore = std::make_unique<IgnoreSettings>(Toolcrate::UserDefaults(m_folder->root() + u"/defaults.conf"_s));
    m_preference = Preference::defaults();
    QDir root(m_folder->root());
    // Only the directories are made. The .desktop files named in the rows do not exist on disk, so
    // those rows must be decided without reading an entry.
    root.mkpath(u"user/applications"_s);
    root.mkpath(u"system/applications"_s);
    root.mkpath(u"bin"_s);
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement. The link below needs a real target, or bin/edit could not be resolved to
    // bin/editor.
    QFile(root.filePath(u"bin/editor"_s)).open(QIODevice::WriteOnly);
    QFile::link(root.filePath(u"bin/editor"_s), root.filePath(u"bin/edit"_s));
    m_applicationDirs = {root.filePath(u"user/applications"_s), root.filePath(u"system/applications"_s)};
}

// Builds a new checker over the current fixture. The callback captures this and reads m_preference
// when it is called, so the returned checker must not outlive the test object.
RuleChecker TestRuleChecker::checker()
{
    return RuleChecker([this] { return m_preference; }, *m_ignore, m_applicationDirs);
}

void TestRuleChecker::allowAndIgnoreLists_data()
{
    QTest::addColumn<Urls>("allow");
    QTest::addColumn<Urls>("ignore");
    QTest::addColumn<QString>("bundleId");
    QTest::addColumn<QString>("app");
    QTest::addColumn<bool>("allowed");

    // Paths are below the test folder; "@" stands for it.
    const Urls viewer = {QUrl(u"@/system/applications/viewer.desktop"_s)};
    const Urls editor = {QUrl(u"@/bin/editor"_s)};
    QTest::newRow("no lists") << Urls{} << Urls{} << u"viewer"_s << u"@/system/applications/viewer.desktop"_s << true;
    QTest::newRow("ignored") << Urls{} << viewer << u"viewer"_s << u"@/system/applications/viewer.desktop"_s << false;
    // The list names the system entry while the source has the user's one. Both are viewer.desktop
    // directly below one of m_applicationDirs, so they count as the same application.
    QTest::newRow("ignored under the user's copy of the entry")
        << Urls{} << viewer << u"viewer"_s << u"@/user/applications/viewer.desktop"_s << false;
    // The list holds bin/editor and the source says bin/edit in both its id and its URL. Only
    // following the link shows that they are the same program.
    QTest::newRow("ignored program reached through a link")
        << Urls{} << editor << u"@/bin/edit"_s << u"@/bin/edit"_s << false;
    // Here the URL, bin/../bin/./editor, equals the listed bin/editor only once the dot segments
    // are resolved.
    QTest::newRow("ignored program spelt with dots")
        << Urls{} << editor << u"@/bin/editor"_s << u"@/bin/../bin/./editor"_s << false;
    QTest::newRow("another application is not ignored")
        << Urls{} << viewer << u"other"_s << u"@/system/applications/other.desktop"_s << true;
    // With a filled allow list, being absent from it is enough for a rejection; the ignore list is
    // empty here.
    QTest::newRow("the allow list shuts out the rest")
        << viewer << Urls{} << u"other"_s << u"@/system/applications/other.desktop"_s << false;
    // The same entry stands in both lists and is accepted, so the ignore list has no say about an
    // application that is explicitly allowed.
    QTest::newRow("the allow list wins over the ignore list")
        << viewer << viewer << u"viewer"_s << u"@/system/applications/viewer.desktop"_s << true;
    // Both lists are empty, which lets viewer through in the first row, so this rejection comes
    // from the bundle identifier.
    QTest::newRow("the login window never")
        << Urls{} << Urls{} << u"com.apple.loginwindow"_s << u"@/system/applications/login.desktop"_s << false;
    QTest::newRow("the login window never, even allowed")
        << Urls{QUrl(u"@/system/applications/login.desktop"_s)} << Urls{} << u"com.apple.loginwindow"_s
        << u"@/system/applications/login.desktop"_s << false;
}

void TestRuleChecker::allowAndIgnoreLists()
{
    QFETCH(Urls, allow);
    QFETCH(Urls, ignore);
    QFETCH(QString, bundleId);
    QFETCH(QString, app);
    QFETCH(bool, allowed);
    // Turns a row's placeholder into a real file URL. With the folder at /tmp/t, "@/bin/editor"
    // becomes /tmp/t/bin/editor. The rows cannot hold the real path themselves, because init()
    // makes a new folder for each row.
    const auto local = [this](const QUrl& url) {
        return QUrl::fromLocalFile(url.toString().replace(u"@"_s, m_folder->root()));
    };
    Urls allowUrls;
    Urls ignoreUrls;
    for (const QUrl& url : std::as_const(allow))
        allowUrls.append(local(url));
    for (const QUrl& url : std::as_const(ignore))
        ignoreUrls.append(local(url));
    m_preference.allowApps = trackFiles(allowUrls);
    m_preference.ignoreApps = trackFiles(ignoreUrls);
    // The identifier gets the same replacement, since a program without a desktop entry uses its
    // path as identifier. Identifiers without "@", such as "viewer", stay as they are.
    const ClipboardApp source{std::nullopt, u"An app"_s, local(QUrl(app)), bundleId.replace(u"@"_s, m_folder->root())};
    QCOMPARE(checker().isAppAllowed(source), allowed);
}

void TestRuleChecker::rejectsMarkedPasteboards_data()
{
    QTest::addColumn<QList<PasteboardItem>>("items");
    // True switches off the ignoring of the universal clipboard, so content from another device is
    // then accepted.
    QTest::addColumn<bool>("universalOff");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("plain text") << QList<PasteboardItem>{textItem("x")} << false << true;
    // The first item is plain text and would pass alone; one marked item is enough to reject the
    // whole change.
    QTest::newRow("own marker on the second item")
        << QList<PasteboardItem>{textItem("x"), marked("com.quietmill42.fromClipnest")} << false << false;
    QTest::newRow("concealed") << QList<PasteboardItem>{marked("org.nspasteboard.ConcealedType")} << false << false;
    QTest::newRow("transient") << QList<PasteboardItem>{marked("org.nspasteboard.TransientType")} << false << false;
    QTest::newRow("auto-generated") << QList<PasteboardItem>{marked("org.nspasteboard.AutoGeneratedType")} << false
                                    << false;
    QTest::newRow("ignored type from the defaults")
        << QList<PasteboardItem>{marked("com.agilebits.onepassword")} << false << false;
    // Types are compared whole: the default entry com.agilebits.onepassword does not cover the
    // same text with ".extra" after it.
    QTest::newRow("an ignored type is no prefix")
        << QList<PasteboardItem>{marked("com.agilebits.onepassword.extra")} << false << true;
    QTest::newRow("ignored types are case-sensitive")
        << QList<PasteboardItem>{marked("COM.AGILEBITS.ONEPASSWORD")} << false << true;
    // Rejected without touching a setting, because ignoring the universal clipboard is on by
    // default.
    QTest::newRow("from another device") << QList<PasteboardItem>{marked("com.apple.is-remote-clipboard")} << false
                                         << false;
    QTest::newRow("from another device, allowed")
        << QList<PasteboardItem>{marked("com.apple.is-remote-clipboard")} << true << true;
}

void TestRuleChecker::rejectsMarkedPasteboards()
{
    QFETCH(QList<PasteboardItem>, items);
    QFETCH(bool, universalOff);
    QFETCH(bool, allowed);
    // Only the true case needs a call, as init() has just restored the default of ignoring.
    if (universalOff)
        m_ignore->setIgnoreUniversalClipboard(false);
    QCOMPARE(checker().isPasteboardAllowed(items), allowed);
}

void TestRuleChecker::rejectsIgnoredWords_data()
{
    QTest::addColumn<QString>("ignoreWords");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("rejected");
    // Splitting at the commas leaves only blanks. If one were kept as an empty word, it would be
    // found in every text and reject everything.
    QTest::newRow("blanks and commas give no words") << u" , ,\n"_s << "two words"_ba << false;
    // Words match as substrings: "Pass" is found at the start of "Passport no.", with no word
    // boundary needed.
    QTest::newRow("word inside a longer word") << u"Pass"_s << "Passport no."_ba << true;
    QTest::newRow("case counts") << u"Pass"_s << "password"_ba << false;
    // Of the three words only "beta" occurs in the text, and one hit is enough.
    QTest::newRow("any of several trimmed words") << u"alpha, beta ,gamma"_s << "the beta test"_ba << true;
}

void TestRuleChecker::rejectsIgnoredWords()
{
    QFETCH(QString, ignoreWords);
    QFETCH(QByteArray, text);
    QFETCH(bool, rejected);
    m_preference.ignoreString = ignoreWords;
    // The column says rejected while the checker answers allowed, hence the negation.
    QCOMPARE(!checker().isItemAllowed(textItem(text)), rejected);
    // A word drops only the item that holds it, not the whole change.
    QVERIFY(checker().isPasteboardAllowed({textItem(text), textItem("clean")}));
}

void TestRuleChecker::rejectsFilesInIgnoredFolders_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("rejected");
    const PasteboardType file = PasteboardType::fileUrl();
    QTest::newRow("inside") << Entries{{file, "file:///Users/a/Secret/x.txt"}} << true;
    QTest::newRow("the folder itself") << Entries{{file, "file:///Users/a/Secret"}} << true;
    // Secret2 begins with the ignored folder's name but is another folder, so a plain prefix
    // comparison of the paths would be wrong here.
    QTest::newRow("a longer sibling") << Entries{{file, "file:///Users/a/Secret2/x.txt"}} << false;
    // The ignored path occurs in the middle of this one. It has to match from the root, not
    // anywhere in the path.
    QTest::newRow("deeper elsewhere") << Entries{{file, "file:///Volumes/b/Users/a/Secret/x"}} << false;
    // Public/../Secret resolves to Secret, so the file lies inside the ignored folder although its
    // text passes through Public.
    QTest::newRow("dot segments") << Entries{{file, "file:///Users/a/Public/../Secret/x"}} << true;
    QTest::newRow("outside") << Entries{{file, "file:///Users/a/Public/x"}} << false;
    // Text that looks like a path is not a file: folder rules look at the file URL type only.
    QTest::newRow("no file") << Entries{{PasteboardType::string(), "/Users/a/Secret/x"}} << false;
    // The unclosed bracket makes the host part invalid. Such a value names no folder and therefore
    // does not reject the item.
    QTest::newRow("not a URL") << Entries{{file, "file://[/Users/a/Secret"}} << false;
    // The file is outside the folder, so the rejection comes from the word in the text. Either
    // rule alone is enough to drop an item.
    QTest::newRow("text with a word, file outside")
        << Entries{{PasteboardType::string(), "top secret"}, {file, "file:///tmp/x"}} << true;
}

void TestRuleChecker::rejectsFilesInIgnoredFolders()
{
    QFETCH(Entries, entries);
    QFETCH(bool, rejected);
    // Lower case on purpose for the rows: "Secret" in the paths does not match this word, so only
    // the last row is decided by it.
    m_preference.ignoreString = u"secret"_s;
    // The second entry has an empty URL. It must match nothing, or the rows expected to pass, such
    // as "outside", would be rejected.
    m_preference.ignoreFolders = trackFiles({QUrl::fromLocalFile(u"/Users/a/Secret"_s), QUrl()});
    QCOMPARE(!checker().isItemAllowed(PasteboardItem::withData(entries)), rejected);
}

void TestRuleChecker::ignoredFoldersMatchCanonicalPaths()
{
    // A folder reached through a link is the same folder; a sibling that shares its name's start is not.
    const QString root = m_folder->root();
    QVERIFY(QDir(root).mkpath(u"Work/deep"_s) && QDir(root).mkpath(u"Workshop"_s));
    QVERIFY(QFile::link(root + u"/Work"_s, root + u"/link"_s));
    const auto fileItem = [](const QString& path) {
        // The URL goes in as encoded bytes, the form in which the pasteboard item carries a file
        // URL.
        return PasteboardItem::withData({{PasteboardType::fileUrl(), QUrl::fromLocalFile(path).toEncoded()}});
    };
    // The preference names the link while the item uses the real path, so the ignored folder has
    // to be resolved before comparing.
    m_preference.ignoreFolders = trackFiles({QUrl::fromLocalFile(root + u"/link"_s)});
    QVERIFY(!checker().isItemAllowed(fileItem(root + u"/Work/deep"_s)));
    QVERIFY(checker().isItemAllowed(fileItem(root + u"/Workshop"_s)));
    // Now the other way round: the preference has the real path and the item goes through the
    // link, so the item's path needs resolving too.
    m_preference.ignoreFolders = trackFiles({QUrl::fromLocalFile(root + u"/Work"_s)});
    QVERIFY(!checker().isItemAllowed(fileItem(root + u"/link/deep"_s)));
    QVERIFY(checker().isItemAllowed(fileItem(root + u"/Workshop"_s)));
}

void TestRuleChecker::listsEveryItemsTypes()
{
    const QList<PasteboardType> types = RuleChecker::allTypes(
        {textItem("a"), PasteboardItem::withData({{PasteboardType::html(), "<b>"}, {PasteboardType::string(), "b"}})});
    // Types come in item order, and in each item's own order. The string type appears twice
    // because duplicates across items are kept.
    QCOMPARE(types,
             (QList<PasteboardType>{PasteboardType::string(), PasteboardType::html(), PasteboardType::string()}));
}

void TestRuleChecker::ignoreSettingsKeepTheirValues()
{
    const QString path = m_folder->root() + u"/defaults.conf"_s;
    // Nothing has been stored yet, so the getters return their defaults: the built-in type list,
    // universal clipboard ignored, and no item types.
    QCOMPARE(m_ignore->ignorePasteboardTypes(), IgnoreSettings::defaultIgnorePasteboardTypes());
    QCOMPARE(m_ignore->ignorePasteboardTypes().value(0), u"com.agilebits.onepassword"_s);
    QVERIFY(m_ignore->ignoreUniversalClipboard());
    QVERIFY(m_ignore->ignoreItemTypes().isEmpty());

    m_ignore->setIgnorePasteboardTypes({u"b.type"_s, u"a.type"_s});
    m_ignore->setIgnoreItemTypes({ItemType::richText, ItemType::other});
    m_ignore->setIgnoreUniversalClipboard(false);
    // A second object on the same file shows that the setters wrote to the store and did not just
    // change the first object.
    const IgnoreSettings reread{Toolcrate::UserDefaults(path)};
    // The types come back as b before a, so the list keeps the given order and is not sorted. Item
    // types are a set, where order has no meaning.
    QCOMPARE(reread.ignorePasteboardTypes(), (QStringList{u"b.type"_s, u"a.type"_s}));
    QCOMPARE(reread.ignoreItemTypes(), (QSet<ItemType>{ItemType::richText, ItemType::other}));
    QVERIFY(!reread.ignoreUniversalClipboard());

    // Stored as JSON text under the documented keys; text that does not decode reads as the default.
    const Toolcrate::UserDefaults store(path);
    QCOMPARE(store.object(u"IgnoreSettings.ignoreTypes"_s).toString(), u"[\"b.type\",\"a.type\"]"_s);
    // Written behind the back of reread, which must still notice it below: its getters look at the
    // store on each call and keep no copy.
    store.set(u"IgnoreSettings.ignoreTypes"_s, u"not json"_s);
    // This text is well-formed JSON, yet the getter returns the empty set, as it does for a key
    // that was never stored. No part of the list is kept.
    store.set(u"IgnoreSettings.ignoreItemTypes"_s, u"[\"Text\",\"No Such Kind\"]"_s);
    QCOMPARE(reread.ignorePasteboardTypes(), IgnoreSettings::defaultIgnorePasteboardTypes());
    QVERIFY(reread.ignoreItemTypes().isEmpty());
}

// The rules need no window or display, so a core application is enough.
QTEST_GUILESS_MAIN(TestRuleChecker)
#include "TestRuleChecker.moc"

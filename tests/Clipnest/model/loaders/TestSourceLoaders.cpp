// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredCollection.h"
#include "Platform/store/Context.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Tests the loaders that feed the list of applications and the list of collections, over a store
// on disk. Rows are added through the loader or a background context, load() or a change makes the
// loader publish, and the tests wait for the published list before reading it. The collection
// tests also reopen the fixture to play a new launch, with the chosen id kept in the defaults and
// the folders in the store. addFolder() blocks until its work has run, so the id is filled in when
// it is dereferenced.
Platform::ObjectId addFolder(Database& database, const QString& name)
{
    std::optional<Platform::ObjectId> id;
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        id = FolderLoader::add(*context, name, u"Blue"_s, u"star"_s);
        (void)context->save();
    });
    return *id;
}

// Keeps the order of the folders, as the tests compare the sequence and not just the content.
QStringList names(const std::vector<Folder>& folders)
{
    QStringList list;
    for (const Folder& folder : folders)
        list.append(folder.name);
    return list;
}

} // namespace

class TestSourceLoaders : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_data = std::make_unique<StoreFixture>(Database::Options{}, layout); }
    void cleanup() { m_data.reset(); }
    void listsOneApplicationPerBundleIdentifier();
    void selectedCollectionSurvivesARestart();
    void reorderingRewritesTheDates();

private:
    // Keeps the defaults in a file that outlives a reopen; the selected id could not be restored
    // without it.
    static constexpr StoreFixture::Layout layout{.keepsDefaultsInConfigDir = true};
    std::unique_ptr<StoreFixture> m_data;
};

void TestSourceLoaders::listsOneApplicationPerBundleIdentifier()
{
    Database& database = m_data->database;
    AppLoader loader(database);
    QSignalSpy published(&loader, &AppLoader::appsChanged);
    // Loading an empty store still publishes once, with an empty list.
    loader.load(database.backgroundContext());
    QTRY_COMPARE(published.count(), 1);
    QVERIFY(loader.apps().empty());

    loader.addIfNeeded({std::nullopt, u"Editor"_s, QUrl::fromLocalFile(u"/usr/bin/editor"_s), u"org.a.Editor"_s});
    QTRY_COMPARE(loader.apps().size(), 1u);
    // Known by bundle identifier: another program of the same name is a row of its own.
    loader.addIfNeeded({std::nullopt, u"Editor"_s, QUrl::fromLocalFile(u"/usr/bin/other"_s), u"org.b.Editor"_s});
    // Before the publish, a second copy inserts a second row; the list still shows one.
    loader.addIfNeeded({std::nullopt, u"Browser"_s, QUrl::fromLocalFile(u"/usr/bin/browser"_s), u"org.Browser"_s});
    // No event loop runs between these two calls, so the loader's list does not know the first
    // Browser yet and cannot hold back the second.
    loader.addIfNeeded({std::nullopt, u"Browser"_s, QUrl::fromLocalFile(u"/usr/bin/browser"_s), u"org.Browser"_s});
    QTRY_COMPARE(loader.apps().size(), 3u);
    // The list is sorted by name, so Browser comes first although it was added last.
    QCOMPARE(loader.apps()[0].name, u"Browser"_s);
    // Both remaining entries are called Editor. Their order is not fixed by the name, so they are
    // compared as a set.
    QCOMPARE(QSet<QString>({loader.apps()[1].bundleId, loader.apps()[2].bundleId}),
             QSet<QString>({u"org.a.Editor"_s, u"org.b.Editor"_s}));
    // Known now: a later copy from the same program records nothing.
    loader.addIfNeeded({std::nullopt, u"Editor"_s, QUrl::fromLocalFile(u"/usr/bin/other"_s), u"org.b.Editor"_s});
    int rows = 0;
    const auto context = database.backgroundContext();
    // Counts the stored rows and not the listed apps: two Editors and two Browsers make 4, while
    // the list shows 3. A fifth row would mean that the last call had inserted again.
    context->performAndWait([&] { rows = *context->count(Platform::FetchRequest(StoredApp::entityName)); });
    QCOMPARE(rows, 4);
}

void TestSourceLoaders::selectedCollectionSurvivesARestart()
{
    QUuid chosen;
    {
        Database& database = m_data->database;
        addFolder(database, u"Older"_s);
        addFolder(database, u"Newer"_s);
        FolderLoader& loader = *m_data->folders;
        // Nothing has been chosen yet, and the id reads as an empty string.
        QCOMPARE(loader.selectedId(), QString());
        QSignalSpy published(&loader, &FolderLoader::foldersChanged);
        loader.load(database.backgroundContext());
        QTRY_COMPARE(published.count(), 1);
        // The newest folder comes first, so index 1 below is "Older".
        QCOMPARE(names(loader.folders()), (QStringList{u"Newer"_s, u"Older"_s}));
        QVERIFY(!loader.selected());
        loader.setSelected(loader.folders()[1]);
        chosen = loader.folders()[1].id;
        // The id is kept in upper case without braces, while QUuid writes lower case by default.
        QCOMPARE(loader.selectedId(), chosen.toString(QUuid::WithoutBraces).toUpper());
    }
    {
        // The next launch: a new store object over the same file, new defaults object over the same file.
        m_data->reopen();
        // The references and the spy live in a block of their own, and each block takes them anew
        // after reopen().
        Database& database = m_data->database;
        FolderLoader& loader = *m_data->folders;
        QSignalSpy selected(&loader, &FolderLoader::selectedChanged);
        loader.load(database.backgroundContext());
        // load() restores the selection from the saved id; setSelected() is not called in this
        // launch.
        QTRY_VERIFY(loader.selected().has_value());
        QCOMPARE(loader.selected()->id, chosen);

        // Delete it; the next launch finds nothing to select and forgets the id.
        const auto context = database.backgroundContext();
        // A copy, because the loader's own list changes once the folder is deleted.
        Folder gone = *loader.selected();
        database.deleteFolder(gone);
        context->performAndWait([] {});
        context->performAndWait([&] { (void)context->save(); });
        QTRY_COMPARE(loader.folders().size(), 1u);
        QVERIFY(loader.selected().has_value()); // a selection already made is left alone
    }
    {
        m_data->reopen();
        Database& database = m_data->database;
        FolderLoader& loader = *m_data->folders;
        QSignalSpy published(&loader, &FolderLoader::foldersChanged);
        loader.load(database.backgroundContext());
        QTRY_COMPARE(published.count(), 1);
        // The saved id matches none of the loaded folders, so nothing is selected and the id is
        // cleared as well.
        QVERIFY(!loader.selected());
        QCOMPARE(loader.selectedId(), QString());
        // One folder is still stored, so the missing selection is not explained by an empty store.
        QCOMPARE(FolderFetcher::fetch(database).size(), 1u);
    }
    // A database that is not set up yields an empty list here, not an error.
    m_data->reopen({}, {.keepsDefaultsInConfigDir = true, .isSetUp = false});
    QVERIFY(FolderFetcher::fetch(m_data->database).empty());
}

void TestSourceLoaders::reorderingRewritesTheDates()
{
    Database& database = m_data->database;
    // Adds the names in reverse, so that "a" is the newest folder and the list reads a to e.
    for (const QString& name : {u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s})
        addFolder(database, name);
    FolderLoader& loader = *m_data->folders;
    loader.load(database.backgroundContext());
    QTRY_COMPARE(names(loader.folders()), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    // Moves index 2, "c", to the front; the others keep their order among themselves.
    loader.move({2}, 0);
    QTRY_COMPARE(names(loader.folders()), (QStringList{u"c"_s, u"a"_s, u"b"_s, u"d"_s, u"e"_s}));
    const auto& folders = loader.folders();
    // The order comes from the dates, so a move has to rewrite them. Each folder must be about
    // 1000 ms newer than the next: msecsTo gives about -1000, and adding 1000 leaves a rest that
    // may be up to 500 ms either way.
    for (size_t i = 1; i < folders.size(); ++i)
        QVERIFY(qAbs(folders[i - 1].createdAt.msecsTo(folders[i].createdAt) + 1000) < 500); // a second apart

    // The copy keeps the id and the date, so the update changes the name and the folder stays at
    // the top.
    Folder renamed = folders[0];
    renamed.name = u"Cooking"_s;
    loader.update(renamed);
    QTRY_COMPARE(loader.folders()[0].name, u"Cooking"_s);
}

// The waits on published lists need the event loop of the application object created here.
QTEST_GUILESS_MAIN(TestSourceLoaders)
#include "TestSourceLoaders.moc"

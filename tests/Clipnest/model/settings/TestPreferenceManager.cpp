// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/Transform.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/Paths.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "support/LogLines.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// One launch of the program over the test's data folder: its own store, transform list and manager.
struct Launch
{
    explicit Launch(const QStringList& applicationDirs, bool withStorage = true)
        : service(nullptr), transforms(service),
          manager(store, transforms.keptList(), withStorage ? std::move(*Snugstore::Storage::make()) : nullptr,
                  Toolcrate::UserDefaults::standard(), applicationDirs)
    {}

    /// Loads and waits for the transform list, as the launch does before the user can reach anything.
    void loadFully()
    {
        QSignalSpy loaded(&manager, &PreferenceManager::transformsLoaded);
        manager.load();
        QVERIFY(loaded.wait(5000));
    }

    Store store;
    TransformService service;
    TransformManager transforms;
    PreferenceManager manager;
};

QString storeFolder()
{
    return Platform::Paths::dataDir() + u"/Default"_s;
}

QString preferenceFile()
{
    return storeFolder() + u"/preference"_s;
}

QString transformsFile()
{
    return storeFolder() + u"/transforms"_s;
}

QStringList keptAside(const QString& key)
{
    return QDir(storeFolder()).entryList({key + u".unreadable-*"_s}, QDir::Files);
}

bool seededFlag()
{
    return Toolcrate::UserDefaults::standard().object(u"hasSeededIgnoreList"_s).toBool();
}

} // namespace

class TestPreferenceManager : public QObject
{
    Q_OBJECT

private slots:
    void firstLaunchSeedsAndSavesIntoTheDataFolder();
    void ignoreListIsSeededOnce();
    void olderFileKeepsItsValuesAndTakesNewDefaults();
    void undecodableSettingsAreKeptAside();
    void undecodableTransformsAreKeptAsideAndReplacedByBuiltIns();
    void oneBadTransformCostsOnlyItself();
    void transformsNeverLoadedAreNeverSaved();
    void failedSettingsWriteSkipsTheTransforms();
    void withoutADiskStoreNothingHappens();

private:
    QStringList makeApplicationDirs(const QString& root, const QStringList& firstDirIds,
                                    const QStringList& secondDirIds);
};

QStringList TestPreferenceManager::makeApplicationDirs(const QString& root, const QStringList& firstDirIds,
                                                       const QStringList& secondDirIds)
{
    const QStringList dirs{root + u"/usr-share-applications"_s, root + u"/flatpak-applications"_s};
    for (int i = 0; i < 2; ++i) {
        QDir().mkpath(dirs[i]);
        for (const QString& id : i == 0 ? firstDirIds : secondDirIds)
            writeFile(dirs[i] + u'/' + id, "[Desktop Entry]\n");
    }
    return dirs;
}

void TestPreferenceManager::firstLaunchSeedsAndSavesIntoTheDataFolder()
{
    TestDataFolder data;
    const QStringList dirs =
        makeApplicationDirs(data.root(), {u"org.gnome.seahorse.Application.desktop"_s, u"gedit.desktop"_s},
                            {u"org.keepassxc.KeePassXC.desktop"_s, u"org.gnome.seahorse.Application.desktop"_s});
    Launch launch(dirs);
    launch.loadFully();

    Preference expected = Preference::defaults();
    expected.ignoreApps = {
        Preference::TrackFile{QUrl::fromLocalFile(dirs[1] + u"/org.keepassxc.KeePassXC.desktop"_s)},
        Preference::TrackFile{QUrl::fromLocalFile(dirs[0] + u"/org.gnome.seahorse.Application.desktop"_s)},
    };
    QVERIFY(launch.store.preference() == expected);
    QVERIFY(seededFlag());
    QCOMPARE(launch.transforms.transforms().size(), TransformManager::defaultTransforms().size());
    QVERIFY(!QFile::exists(preferenceFile())); // nothing is written before a save

    launch.manager.save();
    QVERIFY(preferenceFile().startsWith(data.root()));
    QVERIFY(Preference::fromJson(readFile(preferenceFile())) == expected);
    QCOMPARE(Transform::decodeList(readFile(transformsFile())), launch.transforms.transforms());

    Launch second(dirs);
    second.loadFully();
    QVERIFY(second.store.preference() == expected);
    QCOMPARE(second.transforms.transforms(), launch.transforms.transforms()); // kept, not seeded anew
}

void TestPreferenceManager::ignoreListIsSeededOnce()
{
    TestDataFolder data;
    const QStringList dirs = makeApplicationDirs(data.root(), {u"1password.desktop"_s}, {});
    const Preference::TrackFile own{QUrl::fromLocalFile(u"/usr/share/applications/own.desktop"_s)};
    {
        // A list the user filled stays as it is, and the flag stays down.
        Launch launch(dirs);
        Preference filled;
        filled.ignoreApps = {own};
        launch.store.setPreference(filled);
        launch.manager.save();
        Launch next(dirs);
        next.loadFully();
        QCOMPARE(next.store.preference().ignoreApps, std::vector{own});
        QVERIFY(!seededFlag());
        // The user empties the list: the next launch seeds it.
        next.store.update([](Preference& p) { p.ignoreApps.clear(); });
        next.manager.save();
    }
    Launch seeding(dirs);
    seeding.loadFully();
    QCOMPARE(seeding.store.preference().ignoreApps.size(), std::size_t(1));
    QVERIFY(seededFlag());
    seeding.store.update([](Preference& p) { p.ignoreApps.clear(); });
    seeding.manager.save();

    Launch after(dirs);
    after.loadFully();
    QVERIFY(after.store.preference().ignoreApps.empty());
}

void TestPreferenceManager::olderFileKeepsItsValuesAndTakesNewDefaults()
{
    TestDataFolder data;
    Preference older;
    older.position = Preference::Position::left;
    older.ignoreString = u"pass"_s;
    older.ignoreApps = {Preference::TrackFile{QUrl::fromLocalFile(u"/usr/bin/keepassxc"_s)}};
    QDir().mkpath(storeFolder());
    writeFile(preferenceFile(), older.toJson());
    Launch launch({});
    launch.loadFully();
    QVERIFY(launch.store.preference() == older);
    QCOMPARE(launch.store.preference().previewsLink(), true);
    QCOMPARE(launch.store.preference().globalActionTo(), Preference::CopyPasteAction::paste);
    QVERIFY(keptAside(u"preference"_s).isEmpty());
}

void TestPreferenceManager::undecodableSettingsAreKeptAside()
{
    TestDataFolder data;
    QDir().mkpath(storeFolder());
    QByteArray json = Preference::defaults().toJson();
    json.replace("\"enablesSync\":false,", "");
    json.replace("\"position\":\"right\"", "\"position\":\"left\"");
    writeFile(preferenceFile(), json);

    Launch launch({});
    launch.loadFully();
    QVERIFY(launch.store.preference() == Preference::defaults());
    const QStringList aside = keptAside(u"preference"_s);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(storeFolder() + u'/' + aside.front()), json);
    QVERIFY(!QFile::exists(preferenceFile()));

    launch.store.update([](Preference& p) { p.pinSideWindow = true; });
    launch.manager.save();
    Preference expected;
    expected.pinSideWindow = true;
    QVERIFY(Preference::fromJson(readFile(preferenceFile())) == expected);
    QCOMPARE(readFile(storeFolder() + u'/' + aside.front()), json);
}

void TestPreferenceManager::undecodableTransformsAreKeptAsideAndReplacedByBuiltIns()
{
    TestDataFolder data;
    QDir().mkpath(storeFolder());
    const QByteArray scripts = R"([{"id":"not a uuid","name":"Mine","script":"function transform(c){return c}"}])";
    writeFile(transformsFile(), scripts);
    Launch launch({});
    launch.loadFully();
    QCOMPARE(launch.transforms.transforms().size(), TransformManager::defaultTransforms().size());
    const QStringList aside = keptAside(u"transforms"_s);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(storeFolder() + u'/' + aside.front()), scripts);
    launch.manager.save();
    QCOMPARE(Transform::decodeList(readFile(transformsFile())), launch.transforms.transforms());
}

void TestPreferenceManager::oneBadTransformCostsOnlyItself()
{
    TestDataFolder data;
    QDir().mkpath(storeFolder());
    Transform mine;
    mine.id = QUuid::createUuid();
    mine.name = u"Mine"_s;
    mine.script = u"function transform(clip) { return clip.text; }"_s;
    QByteArray stored = Transform::encodeList({mine});
    stored.chop(1);
    stored += R"(,{"id":"2F1B0C6E-8A51-4D0B-9C1E-5B7C1D3E9A40","name":"Shout","applyNewClip":false,)"
              R"("applyWhenCopyPaste":true,"activated":true,"script":"","builtIn":"shout"}])";
    writeFile(transformsFile(), stored);

    Launch launch({});
    launch.loadFully();
    QCOMPARE(launch.transforms.transforms(), std::vector{mine});
    const QStringList aside = keptAside(u"transforms"_s);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(storeFolder() + u'/' + aside.front()), stored);
    launch.manager.save();
    QCOMPARE(Transform::decodeList(readFile(transformsFile())), std::optional(std::vector{mine}));
}

void TestPreferenceManager::transformsNeverLoadedAreNeverSaved()
{
    TestDataFolder data;
    Transform mine;
    mine.id = QUuid::createUuid();
    mine.name = u"Mine"_s;
    mine.script = u"function transform(clip) { return clip.trim(); }"_s;
    QDir().mkpath(storeFolder());
    const QByteArray stored = Transform::encodeList({mine});
    writeFile(transformsFile(), stored);

    Launch launch({});
    QSignalSpy loaded(&launch.manager, &PreferenceManager::transformsLoaded);
    launch.manager.load();
    // The list lands on the main queue, which has not run yet: a save now leaves the file alone.
    launch.manager.save();
    QVERIFY(QFile::exists(preferenceFile()));
    QCOMPARE(readFile(transformsFile()), stored);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(launch.transforms.transforms(), std::vector{mine}); // a non-empty list is not seeded
}

void TestPreferenceManager::failedSettingsWriteSkipsTheTransforms()
{
    TestDataFolder data;
    Launch launch({});
    launch.loadFully();
    launch.manager.save();
    const QByteArray transforms = readFile(transformsFile());
    QVERIFY(!transforms.isEmpty());

    // A folder in the settings file's place makes its write fail.
    QVERIFY(QFile::remove(preferenceFile()));
    QVERIFY(QDir().mkpath(preferenceFile()));
    launch.transforms.setTransforms({});
    LogLines log("clipnest.settings");
    launch.manager.save();
    launch.manager.save();
    QCOMPARE(readFile(transformsFile()), transforms);
    // Told once while the trouble lasts.
    QCOMPARE(log.lines().filter(u"could not be written"_s).size(), 1);
}

void TestPreferenceManager::withoutADiskStoreNothingHappens()
{
    TestDataFolder data;
    const QStringList dirs = makeApplicationDirs(data.root(), {u"bitwarden.desktop"_s}, {});
    Launch launch(dirs, false);
    QVERIFY(!launch.manager.hasStorage());
    QSignalSpy loaded(&launch.manager, &PreferenceManager::transformsLoaded);
    launch.manager.load();
    launch.manager.save();
    QVERIFY(launch.store.preference() == Preference::defaults());
    QVERIFY(launch.transforms.transforms().empty());
    QVERIFY(!seededFlag());
    QVERIFY(!loaded.wait(100));
    QVERIFY(!QFile::exists(storeFolder()));
}

QTEST_GUILESS_MAIN(TestPreferenceManager)
#include "TestPreferenceManager.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/model/Store.h"
#include "support/TestDataFolder.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

class TestSettingsStores : public QObject
{
    Q_OBJECT

private slots:
    void storeNotifiesEveryAssignment();
    void readersOnOtherThreadsSeeWholeRecords();
    void appGroupFieldsReadTheirDefaultsWithoutWriting();
    void appGroupFetchLimit_data();
    void appGroupFetchLimit();
    void plainTextSettingLivesInTheStandardStore();
};

void TestSettingsStores::storeNotifiesEveryAssignment()
{
    Store store;
    QVERIFY(store.preference() == Preference::defaults());
    QSignalSpy changed(&store, &Store::preferenceChanged);
    store.update([](Preference& p) { p.setHotEdge(true); });
    store.setPreference(store.preference());
    QCOMPARE(changed.size(), 2);
    QVERIFY(changed.at(1).at(0).value<Preference>().hotEdge());
}

void TestSettingsStores::readersOnOtherThreadsSeeWholeRecords()
{
    Store store;
    Preference a;
    a.ignoreString = QString(200, u'a');
    a.position = Preference::Position::left;
    Preference b;
    b.ignoreString = QString(300, u'b');
    b.ignoreApps = {Preference::TrackFile{QUrl(u"file:///b"_s)}};
    store.setPreference(a);
    std::atomic_bool done{false};
    std::atomic_int torn{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                const Preference copy = store.preference();
                if (!(copy == a) && !(copy == b))
                    ++torn;
            }
        });
    }
    for (int i = 0; i < 2000; ++i)
        store.setPreference(i % 2 ? a : b);
    done = true;
    for (auto& reader : readers)
        reader.join();
    QCOMPARE(torn.load(), 0);
}

void TestSettingsStores::appGroupFieldsReadTheirDefaultsWithoutWriting()
{
    TestDataFolder data;
    const Toolcrate::UserDefaults suite = AppGroupStore::defaultSuite();
    QVERIFY(suite.filePath().endsWith(u"/group.com.quietmill42.Clipnest.conf"_s));
    AppGroupStore store(suite);
    QCOMPARE(store.useCloudDrive(), false);
    QCOMPARE(store.recognizeTextImage(), false);
    QCOMPARE(store.enablesSync(), false);
    QVERIFY(!suite.object(u"SharedStore.useCloudDrive"_s).isValid());

    QSignalSpy changed(&store, &AppGroupStore::recognizeTextImageChanged);
    store.setRecognizeTextImage(true);
    store.setUseCloudDrive(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(AppGroupStore(suite).recognizeTextImage(), true);
    QCOMPARE(suite.object(u"SharedStore.useCloudDrive"_s), QVariant(true));
    QVERIFY(!Toolcrate::UserDefaults::standard().object(u"SharedStore.useCloudDrive"_s).isValid());
    suite.set(u"AppGroupStore.enablesSync"_s, u"not a Boolean"_s);
    QCOMPARE(store.enablesSync(), false);
}

void TestSettingsStores::appGroupFetchLimit_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<FetchLimit>("limit");
    QTest::newRow("fresh suite") << QVariant() << FetchLimit::l25;
    QTest::newRow("500 is a case here") << QVariant(500) << FetchLimit::l500;
    QTest::newRow("30 is no case") << QVariant(30) << FetchLimit::l25;
    QTest::newRow("number as INI text") << QVariant(u"1000"_s) << FetchLimit::l1000;
    QTest::newRow("not a number") << QVariant(u"many"_s) << FetchLimit::l25;
}

void TestSettingsStores::appGroupFetchLimit()
{
    QFETCH(QVariant, stored);
    QFETCH(FetchLimit, limit);
    TestDataFolder data;
    const Toolcrate::UserDefaults suite = AppGroupStore::defaultSuite();
    if (stored.isValid())
        suite.set(u"AppGroupStore.fetchLimit"_s, stored);
    AppGroupStore store(suite);
    QCOMPARE(store.fetchLimit(), limit);
    store.setFetchLimit(FetchLimit::l200);
    QCOMPARE(suite.object(u"AppGroupStore.fetchLimit"_s), QVariant(200));
}

void TestSettingsStores::plainTextSettingLivesInTheStandardStore()
{
    TestDataFolder data;
    PlainTextSettings settings(Toolcrate::UserDefaults::standard());
    QCOMPARE(settings.clearClipboardFormatting(), false);
    QSignalSpy changed(&settings, &PlainTextSettings::clearClipboardFormattingChanged);
    settings.setClearClipboardFormatting(true);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(Toolcrate::UserDefaults::standard().object(u"PlainTextSettings.clearClipboardFormatting"_s),
             QVariant(true));
}

QTEST_GUILESS_MAIN(TestSettingsStores)
#include "TestSettingsStores.moc"

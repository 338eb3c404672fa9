// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Toolcrate/foundation/UserDefault.h"
#include "support/TestDataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::UserDefault;
using Toolcrate::UserDefaults;

namespace
{

/// Writes the store's file as an earlier run would have left it, so values come back as INI text.
void writeStoreFile(const UserDefaults& store, const QByteArray& text)
{
    // Opening for writing alone truncates the file, so the text replaces all earlier content. The
    // folder must already exist, because QFile does not create it. The file is closed when this
    // function returns, so the text is on disk before the caller reads. A failed check here only
    // leaves this helper; the calling test runs on.
    QFile file(store.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Checks where settings files live and how a typed setting deals with its stored value. Creating a
// UserDefault fills an empty key, reading one gives the stored value or the default, and a read
// that has to use the default also writes it back. Each test opens its own data folder first,
// because all of them go through the same standard store.
class TestUserDefault : public QObject
{
    Q_OBJECT

private slots:
    void standardStoreLivesInTheConfigFolder();
    void creationWritesTheDefaultOnlyWhenTheKeyIsEmpty();
    void unusableValuesGiveWayToTheDefault();
    void valuesWrittenByAnEarlierRunReadBack_data();
    void valuesWrittenByAnEarlierRunReadBack();
};

void TestUserDefault::standardStoreLivesInTheConfigFolder()
{
    TestDataFolder data;
    QCOMPARE(UserDefaults::standard().filePath(), Platform::Paths::configDir() + u"/com.quietmill42.Clipnest.conf"_s);
    // Shows that the test folder is in force, so the tests do not touch the user's own settings.
    QVERIFY(UserDefaults::standard().filePath().startsWith(data.root()));
    QCOMPARE(UserDefaults::suite(u"group.com.quietmill42.Clipnest"_s)->filePath(),
             Platform::Paths::configDir() + u"/group.com.quietmill42.Clipnest.conf"_s);
    QVERIFY(!UserDefaults::suite(QString()));
    // A suite name becomes a file name, so one that would climb out of the folder gives no store.
    QVERIFY(!UserDefaults::suite(u"../elsewhere"_s));
}

void TestUserDefault::creationWritesTheDefaultOnlyWhenTheKeyIsEmpty()
{
    TestDataFolder data;
    const UserDefaults store = UserDefaults::standard();
    UserDefault<bool> flag(false, u"hasSeededIgnoreList"_s);
    QCOMPARE(store.object(u"hasSeededIgnoreList"_s), QVariant(false)); // before any read

    // The key must be filled before the next UserDefault is created, since creation would
    // otherwise store 3.
    store.set(u"count"_s, 7);
    UserDefault<int> count(3, u"count"_s, store);
    QCOMPARE(store.object(u"count"_s), QVariant(7));
    QCOMPARE(count.wrappedValue(), 7);
    count.setWrappedValue(9);
    // The new object has the default 3 but reads 9, so the value comes from the store and not from
    // the object that set it.
    QCOMPARE(UserDefault<int>(3, u"count"_s).wrappedValue(), 9);

    flag.setWrappedValue(true);
    QCOMPARE(flag.wrappedValue(), true);
    // A second handle on the same file sees the change at once.
    QCOMPARE(Toolcrate::readDefault<bool>(UserDefaults::standard(), u"hasSeededIgnoreList"_s), true);
}

void TestUserDefault::unusableValuesGiveWayToTheDefault()
{
    TestDataFolder data;
    const UserDefaults store = UserDefaults::standard();
    const QDateTime checkDate = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    store.set(u"keepHistoryCheckDate"_s, u"not a date"_s);
    UserDefault<QDateTime> date(checkDate, u"keepHistoryCheckDate"_s);
    QCOMPARE(store.object(u"keepHistoryCheckDate"_s), QVariant(u"not a date"_s)); // creation leaves it alone
    // The stored text cannot become a date, so the read returns the default.
    QCOMPARE(date.wrappedValue(), checkDate);
    // That read also replaced the bad text in the store, which creation had left alone.
    QCOMPARE(store.object(u"keepHistoryCheckDate"_s).toDateTime(), checkDate);

    store.remove(u"FolderLoader.folderId"_s);
    UserDefault<QString> folder(u"none"_s, u"FolderLoader.folderId"_s);
    // Creation has just stored the default. Removing it again leaves the read to meet an empty
    // key.
    store.remove(u"FolderLoader.folderId"_s);
    QCOMPARE(folder.wrappedValue(), u"none"_s);
    QCOMPARE(store.object(u"FolderLoader.folderId"_s), QVariant(u"none"_s));
}

void TestUserDefault::valuesWrittenByAnEarlierRunReadBack_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDateTime>("date");
    const QDateTime fallback = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // The file has no date key, so that column expects the default.
    QTest::newRow("text of a Boolean and a number")
        << QByteArray("[General]\nflag=true\ncount=25\n") << true << 25 << fallback;
    // "2.5" is not cut to 2: text that is no whole number counts as unusable, and the default 3 is
    // read.
    QTest::newRow("unreadable values") << QByteArray("[General]\nflag=maybe\ncount=2.5\ndate=yesterday\n") << false << 3
                                       << fallback;
    // 99999999999 is above the int limit of 2147483647, so the default 3 is read and not a wrapped
    // number.
    QTest::newRow("number out of range") << QByteArray("[General]\ncount=99999999999\n") << false << 3 << fallback;
}

void TestUserDefault::valuesWrittenByAnEarlierRunReadBack()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, flag);
    QFETCH(int, count);
    QFETCH(QDateTime, date);
    TestDataFolder data;
    // Must come before the UserDefault objects below, as creating them writes defaults to empty
    // keys.
    writeStoreFile(UserDefaults::standard(), file);
    QCOMPARE(UserDefault<bool>(false, u"flag"_s).wrappedValue(), flag);
    QCOMPARE(UserDefault<int>(3, u"count"_s).wrappedValue(), count);
    // The defaults in these three lines have to match the fallback values in the data rows: false,
    // 3 and the epoch.
    QCOMPARE(UserDefault<QDateTime>(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), u"date"_s).wrappedValue(), date);
}

QTEST_GUILESS_MAIN(TestUserDefault)
#include "TestUserDefault.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Persistor.h"
#include "support/TestDataFolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Persistor;

// Checks that registered items are restored from their files at registration and written back at
// quit or by saveAll. Items reach the test's local variables through a getter and a restore
// callback, so changes made after registration are what gets saved. init makes a new data folder
// for every test function and table row, and cleanup drops it, so no file carries over. The
// helpers writeFile and fileOf open a storage of their own with the same options as the persistor,
// which lets the tests prepare and inspect the files behind its back.
class TestPersistor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void restoresOnRegistration_data();
    void restoresOnRegistration();
    void savesEveryItemWhenTheApplicationQuits();
    void removesTheFileOfAClearedValue();
    void forgetsEverythingWithoutAStore();

private:
    Snugstore::Options options() const;
    QString fileOf(const QString& key) const;
    void writeFile(const QString& key, const QByteArray& bytes) const;

    // Held by pointer so that init can create the folder anew and cleanup can end it before the
    // next row.
    std::unique_ptr<TestDataFolder> m_folder;
};

void TestPersistor::init()
{
    m_folder = std::make_unique<TestDataFolder>();
}

void TestPersistor::cleanup()
{
    m_folder.reset();
}

Snugstore::Options TestPersistor::options() const
{
    Snugstore::Options options;
    options.folder = u"Persisted"_s;
    return options;
}

QString TestPersistor::fileOf(const QString& key) const
{
    return Snugstore::Storage::make(options()).value()->fileUrl(key);
}

void TestPersistor::writeFile(const QString& key, const QByteArray& bytes) const
{
    QVERIFY(Snugstore::Storage::make(options()).value()->saveData(bytes, key));
}

void TestPersistor::restoresOnRegistration_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("restoredCalls");
    QTest::addColumn<std::optional<int>>("value");
    QTest::newRow("stored JSON is restored at once") << QByteArray("42") << 1 << std::optional<int>(42);
    // The file holds a JSON string where an int is expected. The callback still runs, but with no
    // value, so the initial 7 is replaced by nothing.
    QTest::newRow("a file of another type restores no value") << QByteArray(R"("words")") << 1 << std::optional<int>();
    // Without a file the callback does not run at all, and the 7 stays.
    QTest::newRow("no file leaves the value alone") << QByteArray() << 0 << std::optional<int>(7);
}

void TestPersistor::restoresOnRegistration()
{
    QFETCH(QByteArray, file);
    QFETCH(int, restoredCalls);
    QFETCH(std::optional<int>, value);
    // An empty file column stands for no file, so nothing is written.
    if (!file.isEmpty())
        writeFile(u"count"_s, file);
    Persistor persistor(options());
    std::optional<int> count = 7;
    int calls = 0;
    persistor.registerItem(Persistor::Item::value<int>(
        u"count"_s, [&count] { return count; },
        [&count, &calls](std::optional<int> restored) {
            ++calls;
            count = restored;
        }));
    QCOMPARE(calls, restoredCalls);
    QCOMPARE(count, value);
    // load reads the store and not the item: with no file it returns nothing although the variable
    // still holds 7.
    QCOMPARE(persistor.load<int>(u"count"_s), file == "42" ? std::optional<int>(42) : std::nullopt);
}

void TestPersistor::savesEveryItemWhenTheApplicationQuits()
{
    std::string name = "first";
    std::optional<int> count = 3;
    {
        Persistor persistor(options());
        // An item with only a key has neither getter nor callback, and must not leave a file
        // behind.
        persistor.registerItem(Persistor::Item(u"inert"_s));
        persistor.registerItem(Persistor::Item::value<std::string>(
            u"name"_s, [&name] { return std::optional<std::string>(name); }, [](std::optional<std::string>) {}));
        persistor.registerItem(Persistor::Item::value<int>(
            u"count"_s, [&count] { return count; }, [](std::optional<int>) {}));
        // Changed after registration, so the file shows whether the getter is called at the time
        // of saving.
        name = "second";
        // Fires the quit signal without ending the application. This has to happen inside the
        // block, while the persistor is alive.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    }
    QFile nameFile(fileOf(u"name"_s));
    QVERIFY(nameFile.open(QIODevice::ReadOnly));
    // The value is stored as JSON, so the quotes belong to the file.
    QCOMPARE(nameFile.readAll(), QByteArray(R"("second")"));
    QVERIFY(QFile::exists(fileOf(u"count"_s)));
    QVERIFY(!QFile::exists(fileOf(u"inert"_s)));

    // A persistor that is gone saves nothing at the next quit.
    QFile::remove(fileOf(u"count"_s));
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    // The file was deleted before the second signal, so it would be back if the destroyed
    // persistor still reacted.
    QVERIFY(!QFile::exists(fileOf(u"count"_s)));
}

void TestPersistor::removesTheFileOfAClearedValue()
{
    writeFile(u"count"_s, "5");
    // This text is not JSON, which does not matter because an item without callbacks neither reads
    // nor replaces its file.
    writeFile(u"inert"_s, "kept");
    Persistor persistor(options());
    std::optional<int> count;
    persistor.registerItem(Persistor::Item::value<int>(
        u"count"_s, [&count] { return count; }, [&count](std::optional<int> restored) { count = restored; }));
    persistor.registerItem(Persistor::Item(u"inert"_s));
    QCOMPARE(count, std::optional<int>(5));
    // A getter that returns no value means the file is to be removed. That differs from an item
    // without a getter, whose file must stay.
    count.reset();
    persistor.saveAll();
    QVERIFY(!QFile::exists(fileOf(u"count"_s)));
    QVERIFY(QFile::exists(fileOf(u"inert"_s)));

    // After a restart the value stays cleared.
    Persistor restarted(options());
    std::optional<int> again = 9;
    restarted.registerItem(Persistor::Item::value<int>(
        u"count"_s, [&again] { return again; }, [&again](std::optional<int> restored) { again = restored; }));
    // The 9 stays only if no file is left; any remaining file would run the callback and replace
    // it.
    QCOMPARE(again, std::optional<int>(9));
}

void TestPersistor::forgetsEverythingWithoutAStore()
{
    Persistor persistor(std::unique_ptr<Snugstore::Storage>{});
    QVERIFY(!persistor.hasStorage());
    int calls = 0;
    persistor.registerItem(Persistor::Item(
        u"key"_s,
        [&calls] {
            ++calls;
            return Persistor::Saved::of("x");
        },
        [](const QByteArray&) {}));
    // With no storage the registration itself is dropped, which is why saveAll below never calls
    // the getter.
    QCOMPARE(persistor.itemCount(), 0);
    persistor.saveAll();
    QCOMPARE(calls, 0);
    QVERIFY(!persistor.load<int>(u"key"_s));
}

QTEST_GUILESS_MAIN(TestPersistor)
#include "TestPersistor.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Snugstore/Storage.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <map>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using Snugstore::Storage;
using Snugstore::StorageError;

namespace
{

// Exercises Storage, a folder of files with a memory cache in front of it. A store that has saved
// a value may answer from its cache, so tests delete or write files directly, or open a second
// store with an empty cache, to tell the two sources apart. Each test that uses a store declares
// its TestDataFolder first, so the folder outlives the stores. Failures are told apart by the
// error code in the returned result.
constexpr auto groupOrOther =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// A failure ends the whole program, since a helper that returns a value cannot use the QVERIFY
// macros. The store is moved out because a unique_ptr cannot be copied.
std::unique_ptr<Storage> makeStorage(Snugstore::Options options = {})
{
    auto storage = Storage::make(options);
    if (!storage)
        qFatal("cannot make a store: %s", qPrintable(storage.error().message));
    return std::move(*storage);
}

// Writes past the store, which therefore has no cache entry for these bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so this cannot tell a missing file from an empty
// one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

private slots:
    void defaultFolderLiesInTheDataFolderOwnerOnly();
    void valuesRoundTripBareAndEnvelopedForms();
    void aValueThatCannotBeWrittenLeavesNothing();
    void cacheAnswersBeforeTheFileAndKeepsKindsApart();
    void maxAgeChecksTheFileEvenWhenCached();
    void keysStayInsideTheFolder_data();
    void keysStayInsideTheFolder();
    void imagesRoundTripAndBadBytesFail();
    void removingAndMovingAside();
    void aPlainFileInPlaceOfTheFolderFailsWrites();
    void listingSizesAndSelectiveRemoval();
};

void TestStorage::defaultFolderLiesInTheDataFolderOwnerOnly()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QCOMPARE(storage->folderUrl(), Platform::Paths::dataDir() + u"/Default"_s);
    QVERIFY(storage->folderUrl().endsWith(u"/com.quietmill42.Clipnest/Default"_s));
    // The mask keeps only the group and other bits, so the owner's own permissions do not affect
    // the comparison.
    QCOMPARE(QFileInfo(storage->folderUrl()).permissions() & groupOrOther, QFile::Permissions{});

    QVERIFY(storage->saveData("bytes", u"preference"_s));
    QCOMPARE(storage->fileUrl(u"preference"_s), storage->folderUrl() + u"/preference"_s);
    QCOMPARE(QFileInfo(storage->fileUrl(u"preference"_s)).permissions() & groupOrOther, QFile::Permissions{});
    // A file replaced later keeps owner-only access.
    QVERIFY(storage->saveData("more bytes", u"preference"_s));
    QCOMPARE(QFileInfo(storage->fileUrl(u"preference"_s)).permissions() & groupOrOther, QFile::Permissions{});

    Snugstore::Options nested;
    // A separator in the folder option creates nested folders, whereas in a key it is escaped.
    nested.folder = u"Images/Thumbs"_s;
    nested.directoryUrl = data.root() + u"/elsewhere"_s;
    // The store made here is gone after this line; the folder it created stays and is checked
    // next.
    QCOMPARE(makeStorage(nested)->folderUrl(), data.root() + u"/elsewhere/Images/Thumbs"_s);
    QVERIFY(QFileInfo(data.root() + u"/elsewhere/Images/Thumbs"_s).isDir());
}

void TestStorage::valuesRoundTripBareAndEnvelopedForms()
{
    TestDataFolder data;
    auto storage = makeStorage();
    const std::vector<int> numbers{3, 1, 2};
    QVERIFY(storage->saveObject(numbers, u"numbers"_s));
    QCOMPARE(readFile(storage->fileUrl(u"numbers"_s)), QByteArray("[3,1,2]")); // stored bare, never wrapped

    // A second store has its own cache, so it reads the files.
    auto reader = makeStorage();
    QCOMPARE(reader->loadObject<std::vector<int>>(u"numbers"_s), numbers);
    // The reader has not seen this key, so it has to go to the file and meets the envelope form.
    writeFile(storage->fileUrl(u"wrapped"_s), R"({"object":[7,8]})");
    // The text is an object and not an array, so the bare attempt fails and the value is taken
    // from the "object" member.
    QCOMPARE(reader->loadObject<std::vector<int>>(u"wrapped"_s), (std::vector<int>{7, 8}));
    // The bare form is tried first: a type that decodes from the envelope itself takes it as it is.
    using Map = std::map<std::string, std::vector<int>>;
    // Same key, different type: whatever the load above left in the cache must not be taken for a
    // map.
    QCOMPARE(reader->loadObject<Map>(u"wrapped"_s), (Map{{"object", {7, 8}}}));

    // Cut-off JSON fails in both forms.
    writeFile(storage->fileUrl(u"broken"_s), "[1,2");
    const auto broken = reader->loadObject<std::vector<int>>(u"broken"_s);
    QVERIFY(!broken);
    QCOMPARE(broken.error().code, StorageError::Code::decoding);
    // Valid JSON, but neither an array nor an object with an "object" member, so it counts as a
    // decoding error too.
    writeFile(storage->fileUrl(u"other"_s), R"({"name":"x"})");
    QCOMPARE(reader->loadObject<std::vector<int>>(u"other"_s).error().code, StorageError::Code::decoding);
    // A missing file gets a code of its own, so a caller can tell "never stored" from "stored but
    // unreadable".
    QCOMPARE(reader->loadObject<std::vector<int>>(u"missing"_s).error().code, StorageError::Code::fileSystem);
}

void TestStorage::aValueThatCannotBeWrittenLeavesNothing()
{
    TestDataFolder data;
    auto storage = makeStorage();
    const auto saved = storage->saveObject(std::string("\xff\xfe"), u"text"_s); // not UTF-8: no JSON form
    QVERIFY(!saved);
    QCOMPARE(saved.error().code, StorageError::Code::encoding);
    // A failed save must leave neither a file nor a cache entry, or a later load would return a
    // value that was reported as not saved.
    QVERIFY(!storage->exists(u"text"_s));
    QVERIFY(storage->cache().isEmpty());
}

void TestStorage::cacheAnswersBeforeTheFileAndKeepsKindsApart()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QVERIFY(storage->saveObject(std::vector<int>{1}, u"key"_s));
    // Deleting the file directly leaves the store unaware, so the next load can only be answered
    // by the cache.
    QVERIFY(QFile::remove(storage->fileUrl(u"key"_s)));
    QCOMPARE(storage->loadObject<std::vector<int>>(u"key"_s), std::vector<int>{1});
    QVERIFY(!storage->exists(u"key"_s)); // asks the file system, not the cache

    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(storage->saveImage(image, u"picture"_s));
    const QByteArray png = readFile(storage->fileUrl(u"picture"_s));
    // Bytes asked of a key whose entry is an image come from the file, and replace the entry.
    QCOMPARE(storage->loadData(u"picture"_s), png);
    // The load above put the bytes in the cache, so they are still available without the file.
    QVERIFY(QFile::remove(storage->fileUrl(u"picture"_s)));
    QCOMPARE(storage->loadData(u"picture"_s), png);
    // The entry now holds bytes, which do not serve as an image, so the store turns to the file
    // and finds it missing.
    QCOMPARE(storage->loadImage(u"picture"_s).error().code, StorageError::Code::fileSystem);
}

void TestStorage::maxAgeChecksTheFileEvenWhenCached()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QVERIFY(storage->saveData("old", u"old"_s));
    {
        // The file must be open for its time to be set, and ReadWrite keeps its content. The block
        // closes it before the store looks at it again.
        QFile file(storage->fileUrl(u"old"_s));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
    }
    // The file is now about 120 seconds old: too old for 60, although the value is cached, and
    // young enough for 3600 below.
    const auto expired = storage->loadData(u"old"_s, Storage::Expiry::maxAge(60));
    QVERIFY(!expired);
    QCOMPARE(expired.error().code, StorageError::Code::expired);
    QCOMPARE(expired.error().maxAge, 60.0);
    QCOMPARE(storage->loadData(u"old"_s, Storage::Expiry::maxAge(0)).error().code, StorageError::Code::expired);
    QCOMPARE(storage->loadData(u"old"_s, Storage::Expiry::maxAge(3600)), QByteArray("old"));
    QCOMPARE(storage->loadData(u"old"_s, Storage::Expiry::never()), QByteArray("old"));

    QVERIFY(QFile::remove(storage->fileUrl(u"old"_s)));
    // An age limit needs the date of the file, so without the file the load fails even though the
    // value is cached.
    QCOMPARE(storage->loadData(u"old"_s, Storage::Expiry::maxAge(3600)).error().code, StorageError::Code::fileSystem);
    // Without an age limit the file is not consulted, so the cached value still comes back.
    QCOMPARE(storage->loadData(u"old"_s), QByteArray("old"));
}

void TestStorage::keysStayInsideTheFolder_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain key unchanged") << u"preference"_s << u"preference"_s;
    QTest::newRow("clip id and pasteboard type unchanged")
        << u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-public.utf8-plain-text"_s
        << u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0-public.utf8-plain-text"_s;
    // With the separators escaped, the leading dots are just part of a longer file name and need
    // no escaping.
    QTest::newRow("climbing out of the folder") << u"../../escape"_s << u"..%2F..%2Fescape"_s;
    QTest::newRow("absolute path") << u"/etc/passwd"_s << u"%2Fetc%2Fpasswd"_s;
    QTest::newRow("subfolder separator") << u"a/b"_s << u"a%2Fb"_s;
    // A lone dot holds no separator but still names the folder, so the dot itself is escaped; the
    // same goes for two dots below.
    QTest::newRow("the folder itself") << u"."_s << u"%2E"_s;
    QTest::newRow("the parent folder") << u".."_s << u"%2E%2E"_s;
    // The escape character has to be escaped too, or the key "a%2Fb" would share a file with
    // "a/b".
    QTest::newRow("percent sign") << u"100%"_s << u"100%25"_s;
    // Escaping works on the UTF-8 bytes: "ü" is the two bytes C3 BC, and the space is 20.
    QTest::newRow("space and non-ASCII") << u"über mich"_s << u"%C3%BCber%20mich"_s;
    QTest::newRow("pasteboard type with slash") << u"id-text/html"_s << u"id-text%2Fhtml"_s;
}

void TestStorage::keysStayInsideTheFolder()
{
    QFETCH(QString, key);
    QFETCH(QString, fileName);
    TestDataFolder data;
    auto storage = makeStorage();
    QCOMPARE(Storage::fileName(key), fileName);
    // The mapping must be reversible, because listing the folder recovers the keys from the file
    // names.
    QCOMPARE(Storage::key(fileName), key);
    QVERIFY(storage->saveData("x", key));
    // Compares the whole listing, so a stray file would show. Hidden files are included because
    // some of the names begin with a dot.
    QCOMPARE(QDir(storage->folderUrl()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    QCOMPARE(QFileInfo(storage->fileUrl(key)).absolutePath(), storage->folderUrl());

    auto reader = makeStorage();
    QCOMPARE(reader->loadData(key), QByteArray("x"));
    // The listing gives the key as it was saved, not the escaped file name.
    QCOMPARE(reader->files()->front().name, key);
    QVERIFY(reader->remove(key));
    QVERIFY(reader->isEmpty().value());
}

void TestStorage::imagesRoundTripAndBadBytesFail()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QImage image(3, 2, QImage::Format_ARGB32);
    // A partly transparent colour shows that the alpha channel survives as well.
    image.fill(QColor(10, 20, 30, 200));
    QVERIFY(storage->saveImage(image, u"image.png"_s));
    auto reader = makeStorage();
    const auto loaded = reader->loadImage(u"image.png"_s);
    QVERIFY(loaded);
    QCOMPARE(loaded->size(), image.size());
    // Column 2, row 1 is the last pixel of a 3 by 2 image.
    QCOMPARE(loaded->pixelColor(2, 1), image.pixelColor(2, 1));

    // A null image has no encoded form, so the save fails before a file appears.
    QCOMPARE(storage->saveImage(QImage(), u"null"_s).error().code, StorageError::Code::encodeData);
    QVERIFY(!storage->exists(u"null"_s));
    QVERIFY(storage->saveData("not an image", u"junk"_s));
    // The bytes can be read but are no image, which gives a different code from the one for a
    // missing file.
    QCOMPARE(storage->loadImage(u"junk"_s).error().code, StorageError::Code::decodeData);
}

void TestStorage::removingAndMovingAside()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QVERIFY(storage->saveData("a", u"a"_s));
    QVERIFY(QFile::remove(storage->fileUrl(u"a"_s)));
    // Removing reports the missing file, yet it still drops the cache entry, as the next load
    // shows.
    QCOMPARE(storage->remove(u"a"_s).error().code, StorageError::Code::fileSystem);
    QCOMPARE(storage->loadData(u"a"_s).error().code, StorageError::Code::fileSystem); // the cache entry went too

    QVERIFY(storage->saveData("unreadable", u"preference"_s));
    // The file is moved to a new name and its path returned. Its content is kept, and the key
    // counts as missing afterwards.
    const auto aside = storage->keepAside(u"preference"_s);
    QVERIFY(aside);
    QVERIFY(QFileInfo(*aside).fileName().startsWith(u"preference.unreadable-"_s));
    QCOMPARE(readFile(*aside), QByteArray("unreadable"));
    QVERIFY(!storage->exists(u"preference"_s));
    QVERIFY(!storage->loadData(u"preference"_s));
    // A second file kept aside within the same second gets a name of its own.
    QVERIFY(storage->saveData("again", u"preference"_s));
    const auto second = storage->keepAside(u"preference"_s);
    QVERIFY(second);
    QVERIFY(*second != *aside);
    // The first file still has its old content, so the second move did not overwrite it.
    QCOMPARE(readFile(*aside), QByteArray("unreadable"));
    // Nothing is stored under the key any more, so there is nothing to move.
    QVERIFY(!storage->keepAside(u"preference"_s));

    QVERIFY(storage->saveData("b", u"b"_s));
    QVERIFY(storage->removeAll());
    QVERIFY(storage->isEmpty().value());
    QVERIFY(storage->cache().isEmpty());
    QVERIFY(QDir(storage->folderUrl()).removeRecursively());
    // With the folder itself gone, clearing is an error and must not bring the folder back.
    QCOMPARE(storage->removeAll().error().code, StorageError::Code::fileSystem);
    QVERIFY(!QFileInfo::exists(storage->folderUrl()));
}

void TestStorage::aPlainFileInPlaceOfTheFolderFailsWrites()
{
    TestDataFolder data;
    writeFile(Platform::Paths::dataDir() + u"/Default"_s, "in the way");
    // Making the store succeeds even here, since makeStorage would end the program otherwise; the
    // obstacle shows at the first write.
    auto storage = makeStorage();
    const auto saved = storage->saveData("x", u"key"_s);
    QVERIFY(!saved);
    QCOMPARE(saved.error().code, StorageError::Code::createFile);
    // The file in the way must not be replaced or emptied by the failed save.
    QCOMPARE(readFile(storage->folderUrl()), QByteArray("in the way"));
}

void TestStorage::listingSizesAndSelectiveRemoval()
{
    TestDataFolder data;
    auto storage = makeStorage();
    QVERIFY(storage->isEmpty().value());
    QVERIFY(storage->saveData("12345", u"five"_s));
    QVERIFY(storage->saveData("123", u"three"_s));
    QVERIFY(storage->saveData("1", u".hidden"_s));
    // The sizes add up to 5 + 3 + 1 = 9, so the file whose name starts with a dot is counted too.
    QCOMPARE(storage->folderSize(), std::uint64_t(9));
    const auto files = storage->files();
    QCOMPARE(files->size(), std::size_t(3));
    for (const auto& file : *files) {
        QVERIFY(file.modificationDate.has_value());
        QCOMPARE(file.url, storage->fileUrl(file.name));
    }

    // The predicate may return an error instead of an answer. Here it accepts the other files and
    // fails on one, whichever place that has in the listing.
    const auto refused = storage->removeFiles([](const Snugstore::File& file) -> tl::expected<bool, StorageError> {
        if (file.name == u"three"_s)
            return tl::make_unexpected(StorageError{StorageError::Code::notFound, u"refused"_s});
        return true;
    });
    QCOMPARE(refused.error().message, u"refused"_s);
    // The predicate is therefore asked about all files before the first is deleted.
    QCOMPARE(storage->files()->size(), std::size_t(3)); // nothing removed before the predicate failed

    // A predicate returning a plain bool works as well. The files of 5 and 3 bytes go and the one
    // of 1 byte stays; a file of unknown size counts as 0 and would stay.
    QVERIFY(storage->removeFiles([](const Snugstore::File& file) { return file.size.value_or(0) > 2; }));
    QCOMPARE(storage->files()->size(), std::size_t(1));
    QCOMPARE(storage->files()->front().name, u".hidden"_s);
    QVERIFY(!storage->loadData(u"five"_s)); // its cache entry went with the file
}

// Images are encoded and decoded here without a window system, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestStorage)
#include "TestStorage.moc"

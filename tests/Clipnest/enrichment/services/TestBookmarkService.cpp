// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/BookmarkService.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/Url.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::BookmarkService;

namespace
{

// Checks which URL BookmarkService gives back for a saved file after the disk has changed: file
// untouched, renamed, replaced or deleted. A test creates its TestDataFolder first, opens this
// storage, saves a URL, alters the file and resolves the old URL. Storages made here share one
// folder name, so a second service can read what the first one saved. The last test covers the
// stored form of a bookmark by itself.
std::unique_ptr<Snugstore::Storage> bookmarkStorage()
{
    Snugstore::Options options;
    options.folder = u"BookmarkService"_s;
    return std::move(Snugstore::Storage::make(options).value());
}

QUrl writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(contents);
    return QUrl::fromLocalFile(path);
}

} // namespace

class TestBookmarkService : public QObject
{
    Q_OBJECT

private slots:
    void findsTheFileWhereItIs();
    void followsARenameInsideItsFolder();
    void takesTheNewFileOfAnAtomicSave();
    void losesADeletedFile();
    void accessKeepsOnlyWhatResolves();
    void refusesForeignBookmarkData();
};

void TestBookmarkService::findsTheFileWhereItIs()
{
    TestDataFolder folder;
    BookmarkService service(bookmarkStorage());
    const QUrl file = writeFile(folder.root() + u"/report.txt"_s, "v1");
    service.save(file);
    // A second service over its own storage has to find the bookmark, so it cannot live only in
    // the first service's memory.
    QCOMPARE(BookmarkService(bookmarkStorage()).resolve(file), file);
    QVERIFY(!service.resolve(QUrl::fromLocalFile(folder.root() + u"/never-saved.txt"_s)));
}

void TestBookmarkService::followsARenameInsideItsFolder()
{
    TestDataFolder folder;
    auto storage = bookmarkStorage();
    // Taken before the move, since storage is null afterwards. The pointer is good only while the
    // service keeps the storage it was handed.
    Snugstore::Storage* store = storage.get();
    BookmarkService service(std::move(storage));
    const QUrl before = writeFile(folder.root() + u"/draft.txt"_s, "text");
    service.save(before);
    QVERIFY(QFile::rename(before.toLocalFile(), folder.root() + u"/final.txt"_s));

    const QUrl after = QUrl::fromLocalFile(folder.root() + u"/final.txt"_s);
    QCOMPARE(service.resolve(before), after);
    // Kept again under the file's new URL; the entry of the old one stays.
    QVERIFY(store->exists(Toolcrate::Url::sha256(after)));
    QVERIFY(store->exists(Toolcrate::Url::sha256(before)));
    QCOMPARE(service.resolve(after), after);
}

void TestBookmarkService::takesTheNewFileOfAnAtomicSave()
{
    TestDataFolder folder;
    BookmarkService service(bookmarkStorage());
    const QUrl file = writeFile(folder.root() + u"/notes.txt"_s, "old");
    service.save(file);
    // Both files exist at once, so the new one has a different inode. After the rename only the
    // path still matches the bookmark.
    writeFile(folder.root() + u"/.notes.txt.swp"_s, "new contents");
    QVERIFY(QFile::remove(file.toLocalFile()));
    QVERIFY(QFile::rename(folder.root() + u"/.notes.txt.swp"_s, file.toLocalFile()));
    QCOMPARE(service.resolve(file), file);
}

void TestBookmarkService::losesADeletedFile()
{
    TestDataFolder folder;
    BookmarkService service(bookmarkStorage());
    const QUrl file = writeFile(folder.root() + u"/gone.txt"_s, "x");
    service.save(file);
    QVERIFY(QFile::remove(file.toLocalFile()));
    QVERIFY(!service.resolve(file));
}

void TestBookmarkService::accessKeepsOnlyWhatResolves()
{
    TestDataFolder folder;
    BookmarkService service(bookmarkStorage());
    const QUrl a = writeFile(folder.root() + u"/a.txt"_s, "a");
    const QUrl b = writeFile(folder.root() + u"/b.txt"_s, "b");
    service.save(a);
    service.save(b);
    QVERIFY(service.access({}).isEmpty());
    // Saved as a then b but asked for as none, b, a: the answer drops none and keeps the order of
    // the request.
    QCOMPARE(service.access({QUrl::fromLocalFile(folder.root() + u"/none.txt"_s), b, a}), (QList<QUrl>{b, a}));
    // Without a storage nothing resolves, even though a.txt is on disk.
    QVERIFY(BookmarkService(nullptr).access({a}).isEmpty());
}

void TestBookmarkService::refusesForeignBookmarkData()
{
    QVERIFY(!BookmarkService::Bookmark::fromData("not json"));
    QVERIFY(!BookmarkService::Bookmark::fromData(R"({"path":"relative/x","device":"1","inode":"2"})"));
    // Four different numbers, so two fields swapped on the way through data() and fromData() would
    // break the comparison.
    const BookmarkService::Bookmark bookmark{u"/tmp/x"_s, 1, 2, 3, 4};
    QCOMPARE(BookmarkService::Bookmark::fromData(bookmark.data()), std::optional(bookmark));
}

QTEST_GUILESS_MAIN(TestBookmarkService)
#include "TestBookmarkService.moc"

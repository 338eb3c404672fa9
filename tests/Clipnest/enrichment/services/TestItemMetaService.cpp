// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/Paths.h"
#include "Snugstore/Storage.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::ItemMetaService;

namespace
{

// Checks that ItemMetaService stores the raw data of a clip unchanged, one entry for each type,
// and that no id or type can place a file outside its folder. Tests save under a clip's id text
// and read back by item or by id and type. Storages made here share a folder name, so a second
// service sees what the first one wrote. The TestDataFolder is created before the storage so that
// the files land below it.
std::unique_ptr<Snugstore::Storage> metaStorage()
{
    Snugstore::Options options;
    options.folder = u"ItemMetaService"_s;
    return std::move(Snugstore::Storage::make(options).value());
}

Clipnest::ClipboardItem clip(const QStringList& types)
{
    Clipnest::ClipboardItem item;
    item.id = QUuid::createUuid();
    item.pbTypes = types;
    return item;
}

QString idText(const Clipnest::ClipboardItem& item)
{
    return item.id.toString(QUuid::WithoutBraces).toUpper();
}

/// Every file below the data folder, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden files count too: the key "..-." from the last data row begins with a dot.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    return files;
}

} // namespace

class TestItemMetaService : public QObject
{
    Q_OBJECT

private slots:
    void keepsEachTypeByteForByte();
    void noTypeNamesAFileOutsideTheFolder_data();
    void noTypeNamesAFileOutsideTheFolder();
    void emptyMapWritesNothing();
    void worksWithoutAStore();
};

void TestItemMetaService::keepsEachTypeByteForByte()
{
    TestDataFolder folder;
    ItemMetaService service(metaStorage());
    const auto item = clip({u"com.example.private"_s, u"public.utf8-plain-text"_s, u"org.example.never-stored"_s});
    // The length is given because the first byte is zero; without it the array would end there and
    // be empty.
    const QByteArray binary("\x00\x01\xff raw", 7);
    service.save(idText(item), {{u"com.example.private"_s, binary}, {u"public.utf8-plain-text"_s, "text"}});

    const QMap<QString, QByteArray> loaded = ItemMetaService(metaStorage()).load(item);
    // The item names three types, but only two were stored. The third is left out, not returned as
    // empty data.
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded.value(u"com.example.private"_s), binary);
    QCOMPARE(loaded.value(u"public.utf8-plain-text"_s), QByteArray("text"));
    QCOMPARE(service.data(idText(item), u"com.example.private"_s), std::optional<QByteArray>(binary));
    QVERIFY(!service.data(idText(item), u"org.example.never-stored"_s));
}

void TestItemMetaService::noTypeNamesAFileOutsideTheFolder_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<QString>("type");
    // The key becomes "A-/../../../escaped", which would leave the folder if it were used as a
    // path.
    QTest::newRow("climbs with ..") << u"A"_s << u"/../../../escaped"_s;
    QTest::newRow("absolute path") << QString() << u"/etc/passwd"_s;
    QTest::newRow("empty id: the key begins with the hyphen") << QString() << u"public.png"_s;
    QTest::newRow("dots alone") << u".."_s << u"."_s;
}

void TestItemMetaService::noTypeNamesAFileOutsideTheFolder()
{
    QFETCH(QString, idText);
    QFETCH(QString, type);
    TestDataFolder folder;
    ItemMetaService service(metaStorage());
    service.save(idText, {{type, "payload"}});

    const QString data = Platform::Paths::dataDir();
    const QStringList files = filesBelow(folder.root());
    QCOMPARE(files.size(), 1);
    QVERIFY2(QDir(folder.root()).absoluteFilePath(files.first()).startsWith(data + u"/ItemMetaService/"_s),
             qPrintable(files.first()));
    // 16 is the length of "ItemMetaService/". What follows must be a bare file name, so the
    // slashes of the type cannot have made subfolders.
    QVERIFY(!files.first().mid(files.first().indexOf(u"ItemMetaService/"_s) + 16).contains(u'/'));
    QCOMPARE(service.data(idText, type), std::optional<QByteArray>("payload"));
    // The key keeps the characters as given, so turning it into a usable file name happens after
    // this step.
    QCOMPARE(ItemMetaService::key(idText, type), idText + u'-' + type);
}

void TestItemMetaService::emptyMapWritesNothing()
{
    TestDataFolder folder;
    ItemMetaService service(metaStorage());
    const auto item = clip({u"public.utf8-plain-text"_s});
    service.save(idText(item), {});
    // Not even an empty file may be left behind for a clip without data.
    QVERIFY(filesBelow(folder.root()).isEmpty());
    QVERIFY(service.load(item).isEmpty());
}

void TestItemMetaService::worksWithoutAStore()
{
    // With no store, saving does nothing and loading gives an empty map; neither may crash.
    ItemMetaService service(nullptr);
    const auto item = clip({u"public.utf8-plain-text"_s});
    service.save(idText(item), {{u"public.utf8-plain-text"_s, "x"}});
    QVERIFY(service.load(item).isEmpty());
}

QTEST_GUILESS_MAIN(TestItemMetaService)
#include "TestItemMetaService.moc"

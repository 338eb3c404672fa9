// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/Paths.h"
#include "Platform/cloud/CloudAccount.h"
#include "Snugstore/Storage.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using Clipnest::CloudDriveService;
using Clipnest::ImageService;
using Clipnest::ItemContent;

namespace
{

// Checks where ImageService writes pictures, in which order it looks for them, how it scales them
// and which ones removeAll() deletes. It works on real files: init() gives each test a new data
// folder with an empty synced folder beside the local pictures. A test first prepares a
// CloudDriveService, calling setup() if it needs a synced folder, and then builds the image
// service on it. The setting that turns syncing on is a callable, so two services can share the
// same folders and differ only in that.
QImage picture(QSize size = QSize(640, 320))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

// The size stays 640 x 320 whatever picture was saved. Without a recorded URL, the file can be
// found only by its id.
ItemContent::Image content(const QUuid& id, std::optional<QUrl> recorded = std::nullopt)
{
    return ItemContent::Image{id, QSizeF(640, 320), std::move(recorded)};
}

} // namespace

class TestImageService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storesAnImageClipAsItsIdDotPng();
    void aFailedWriteRecordsNoFile();
    void savesInTheSyncedFolderOnlyWithAnAccountAndTheSetting_data();
    void savesInTheSyncedFolderOnlyWithAnAccountAndTheSetting();
    void findsFilesInSearchOrder();
    void makesThumbnailsAndCachesOnlyWhatIsFound();
    void cleansOnlyTheFolderInUse();
    void aLinkedPictureFolderInTheSyncedFolderIsNotUsed();

private:
    std::unique_ptr<ImageService> makeService(CloudDriveService& cloud, bool useCloudDrive = false);
    // Built on each call, because the data folder changes from test to test.
    QString localFolder() const { return Platform::Paths::dataDir() + u"/Images"_s; }

    // Held by pointer because Qt Test runs all test functions on one object: init() makes a new
    // folder before each function or data row, and cleanup() removes it afterwards.
    std::unique_ptr<TestDataFolder> m_folder;
    QString m_syncedFolder;
};

void TestImageService::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_syncedFolder = m_folder->root() + u"/Synced"_s;
    QDir().mkpath(m_syncedFolder);
}

void TestImageService::cleanup()
{
    m_folder.reset();
}

// The cloud service is passed by reference, so the tests declare it before the image service and
// it is destroyed after it.
std::unique_ptr<ImageService> TestImageService::makeService(CloudDriveService& cloud, bool useCloudDrive)
{
    return std::make_unique<ImageService>(Clipnest::LinkService::makeImagesStorage(), cloud,
                                          [useCloudDrive] { return useCloudDrive; });
}

void TestImageService::storesAnImageClipAsItsIdDotPng()
{
    CloudDriveService noAccount;
    std::unique_ptr<Snugstore::Storage> storage = Clipnest::LinkService::makeImagesStorage();
    // Taken before the move, so that the cache can be looked at once the service owns the storage.
    Snugstore::Storage* folder = storage.get();
    auto service = std::make_unique<ImageService>(std::move(storage), noAccount, [] { return false; });
    const QUuid id = QUuid::createUuid();
    const std::optional<QUrl> file = service->save(picture(), id);
    QVERIFY(file);
    // Read back from the file at the size shown: the capture's pixels are not held in memory as well.
    QVERIFY(folder->cache().isEmpty());
    const QString expected = localFolder() + u'/' + id.toString(QUuid::WithoutBraces).toUpper() + u".png"_s;
    QCOMPARE(file->toLocalFile(), expected);
    QCOMPARE(QImage(expected, "PNG").size(), QSize(640, 320));
    QCOMPARE(service->imageFileUrl(content(id)), file);
    // These are the first four bytes of a PNG file. The hex escape ends at P, which is no hex
    // digit.
    QVERIFY(service->imageData(content(id))->startsWith("\x89PNG"));
}

void TestImageService::aFailedWriteRecordsNoFile()
{
    CloudDriveService noAccount;
    auto service = makeService(noAccount);
    // An empty image has nothing to write, so no URL comes back.
    QVERIFY(!service->save(QImage(), QUuid::createUuid()));

    // A folder standing where the file should go makes the write fail, and no URL may claim a file.
    const QUuid id = QUuid::createUuid();
    const QString path = localFolder() + u'/' + ImageService::fileName(id);
    // mkpath() makes a folder with the very name of the picture, so the path cannot be opened as a
    // file.
    QVERIFY(QDir().mkpath(path));
    QVERIFY2(!service->save(picture(), id), "a failed write returned a file URL");
    QVERIFY(!QFileInfo(path).isFile());
}

void TestImageService::savesInTheSyncedFolderOnlyWithAnAccountAndTheSetting_data()
{
    QTest::addColumn<bool>("hasAccount");
    QTest::addColumn<bool>("useCloudDrive");
    QTest::addColumn<bool>("isSynced");
    QTest::newRow("setting on, no account") << false << true << false;
    QTest::newRow("account, setting off") << true << false << false;
    QTest::newRow("account and setting") << true << true << true;
}

void TestImageService::savesInTheSyncedFolderOnlyWithAnAccountAndTheSetting()
{
    QFETCH(bool, hasAccount);
    QFETCH(bool, useCloudDrive);
    QFETCH(bool, isSynced);
    // The account is the real one: the folder chosen in the settings.
    if (hasAccount)
        Platform::CloudAccount::setFolder(m_syncedFolder);
    CloudDriveService cloud;
    cloud.setup();
    // Whether there is a synced folder depends on the account alone. The setting only decides
    // where a picture is saved.
    QCOMPARE(cloud.hasSyncFolder(), hasAccount);
    auto service = makeService(cloud, useCloudDrive);
    const std::optional<QUrl> file = service->save(picture(), QUuid::createUuid());
    QVERIFY(file);
    // Both folders are checked, so a picture saved in some third place fails in every row.
    QCOMPARE(file->toLocalFile().startsWith(m_syncedFolder + u"/Images/"_s), isSynced);
    QCOMPARE(file->toLocalFile().startsWith(localFolder()), !isSynced);
}

void TestImageService::findsFilesInSearchOrder()
{
    const QString synced = m_syncedFolder;
    // The folder comes from a callable here, so no account has to be set. It captures a copy of
    // the path, not the test object.
    CloudDriveService cloud([synced] { return std::optional(synced); });
    cloud.setup();
    auto service = makeService(cloud, false);
    const QUuid id = QUuid::createUuid();
    QVERIFY(service->save(picture(), id));
    QCOMPARE(service->imageFileUrl(content(id))->toLocalFile(), localFolder() + u'/' + ImageService::fileName(id));

    // A synced copy of the same name is found first, whether or not syncing is on.
    QVERIFY(QFile::copy(localFolder() + u'/' + ImageService::fileName(id),
                        m_syncedFolder + u"/Images/"_s + ImageService::fileName(id)));
    QCOMPARE(service->imageFileUrl(content(id))->toLocalFile(),
             m_syncedFolder + u"/Images/"_s + ImageService::fileName(id));

    // A clip whose id names no file is found through the name of its recorded file, in the local folder only.
    const QUuid other = QUuid::createUuid();
    // There is no /elsewhere folder to read from: only the last part of the recorded path counts.
    const QUrl recorded = QUrl::fromLocalFile(u"/elsewhere/"_s + ImageService::fileName(id));
    QCOMPARE(service->imageFileUrl(content(other, recorded))->fileName(), ImageService::fileName(id));
    // The path is cut down to "passwd", and the picture folder has no file of that name.
    QVERIFY(!service->imageFileUrl(content(other, QUrl::fromLocalFile(u"/elsewhere/../../etc/passwd"_s))));
    QVERIFY(!service->imageData(content(other)));
}

void TestImageService::makesThumbnailsAndCachesOnlyWhatIsFound()
{
    CloudDriveService noAccount;
    auto service = makeService(noAccount);
    Clipnest::ClipboardItem item;
    item.id = QUuid::createUuid();
    // Asked before the file exists. If this miss were cached, the same call after save() would
    // still find nothing.
    QVERIFY(!service->cachedThumbnail(item, content(item.id)));
    QVERIFY(service->save(picture(QSize(1000, 500)), item.id));
    const std::optional<QImage> small = service->cachedThumbnail(item, content(item.id));
    QVERIFY(small);
    // The 2:1 shape is kept: 1000 x 500 times 0.234 gives 234 x 117.
    QCOMPARE(small->size(), QSize(234, 117));
    // The width is the tighter limit: 100 / 1000 is 0.1, so the height becomes 50 and the box is
    // not filled.
    QCOMPARE(service->thumbnail(content(item.id), QSize(100, 100))->size(), QSize(100, 50));
}

void TestImageService::cleansOnlyTheFolderInUse()
{
    const QString synced = m_syncedFolder;
    CloudDriveService cloud([synced] { return std::optional(synced); });
    cloud.setup();
    const QUuid kept = QUuid::createUuid();
    const QUuid dropped = QUuid::createUuid();
    auto local = makeService(cloud, false);
    QVERIFY(local->save(picture(), kept));
    QVERIFY(local->save(picture(), dropped));
    const QString preview = u"8198d1bac40a1033653a78e48800cefc9e6b974ff075c66e5548b5c1e145a2b0"_s;
    // Opening for writing is enough to create an empty file. Its name is no clip id, so only the
    // list of names to keep can save it.
    QFile(localFolder() + u'/' + preview).open(QIODevice::WriteOnly);

    auto syncing = makeService(cloud, true);
    QVERIFY(syncing->save(picture(), dropped));
    // The synced folder holds only the dropped picture, which is not on the list, so it ends up
    // empty. The local folder still has its three files: kept, dropped and the preview.
    syncing->removeAll({ImageService::fileName(kept)});
    QCOMPARE(QDir(m_syncedFolder + u"/Images"_s).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(localFolder()).entryList(QDir::Files).size(), 3);

    local->removeAll({ImageService::fileName(kept), preview});
    const QStringList left = QDir(localFolder()).entryList(QDir::Files);
    // Compared as sets because the ids are random, so the order of the names differs from run to
    // run.
    QCOMPARE(QSet<QString>(left.cbegin(), left.cend()), (QSet<QString>{ImageService::fileName(kept), preview}));
}

void TestImageService::aLinkedPictureFolderInTheSyncedFolderIsNotUsed()
{
    const QString elsewhere = m_folder->root() + u"/Documents"_s;
    QVERIFY(QDir().mkpath(elsewhere));
    QFile letter(elsewhere + u"/letter.odt"_s);
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.close();
    // Images in the synced folder now leads to Documents, so a removal through it would delete the
    // letter.
    QVERIFY(QFile::link(elsewhere, m_syncedFolder + u"/Images"_s));
    const QString synced = m_syncedFolder;
    CloudDriveService cloud([synced] { return std::optional(synced); });
    // Must come before setup(), which prints the warning. The test also fails if the message never
    // appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"is a symbolic link"_s));
    cloud.setup();
    QVERIFY(!cloud.storage());

    auto syncing = makeService(cloud, true);
    const QUuid id = QUuid::createUuid();
    // The setting is on, but with no usable synced folder the picture goes to the local one.
    QCOMPARE(syncing->save(picture(), id)->toLocalFile(), localFolder() + u'/' + ImageService::fileName(id));
    // Nothing is on the list to keep, so this empties the folder in use. The letter survives only
    // if that is not the linked folder.
    syncing->removeAll({});
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{u"letter.odt"_s});
}

QTEST_GUILESS_MAIN(TestImageService)
#include "TestImageService.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/Paths.h"
#include "Platform/cloud/CloudAccount.h"
#include "Snugstore/Storage.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace Clipnest;

// Checks that ClipFiles::remove deletes everything stored under a clip's id and nothing else. Two
// clips get raw data and a local picture, and the one to be removed also gets a picture in the
// synced folder. After the removal, the test looks for both clips and for a link preview in the
// same picture folder.
class TestClipFiles : public QObject
{
    Q_OBJECT

private slots:
    void removesOnlyTheFilesOfTheGivenClips();
};

void TestClipFiles::removesOnlyTheFilesOfTheGivenClips()
{
    TestDataFolder folder;
    const QString synced = folder.root() + u"/Synced"_s;
    QVERIFY(QDir().mkpath(synced));
    // The folder must be set before cloud.setup(), or the second image service would have no
    // synced folder to save in.
    Platform::CloudAccount::setFolder(synced);
    CloudDriveService cloud;
    cloud.setup();
    ItemMetaService rawData;
    ImageService local(LinkService::makeImagesStorage(), cloud, [] { return false; });
    ImageService remote(LinkService::makeImagesStorage(), cloud, [] { return true; });
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);

    const QUuid gone = QUuid::createUuid();
    const QUuid kept = QUuid::createUuid();
    // The second type holds slashes and dots, so removal has to find the file under the same name
    // that saving gave it.
    const QList<QString> types{u"public.html"_s, u"../odd/type"_s};
    for (const QUuid& id : {gone, kept}) {
        rawData.save(ClipFiles::idText(id), {{types[0], "a"}, {types[1], "b"}});
        QVERIFY(local.save(picture, id));
    }
    QVERIFY(remote.save(picture, gone));
    // A link preview is named by a digest, never by a clip id, and stays.
    const QString preview = Platform::Paths::dataDir() + u"/Images/"_s + QString(64, u'a');
    // The format is named because the file has no suffix to tell it.
    QVERIFY(picture.save(preview, "PNG"));

    ClipFiles::remove({gone});

    // A fresh service reads the disk, not what the writer still holds in memory.
    ItemMetaService onDisk;
    ClipboardItem item;
    // load() looks up the types listed in the item, so both are set before either id is tried.
    item.pbTypes = types;
    item.id = gone;
    QVERIFY(onDisk.load(item).isEmpty());
    item.id = kept;
    QCOMPARE(onDisk.load(item).size(), 2);
    QVERIFY(!local.imageFileUrl(ItemContent::Image{gone, {}, std::nullopt}));
    QVERIFY(!QFile::exists(synced + u"/Images/"_s + ClipFiles::imageFileName(gone)));
    QVERIFY(local.imageFileUrl(ItemContent::Image{kept, {}, std::nullopt}));
    QVERIFY(QFile::exists(preview));
}

QTEST_GUILESS_MAIN(TestClipFiles)
#include "TestClipFiles.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/thumbnails/Thumbnailer.h"
#include "support/TestDataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
namespace Thumbnailer = Platform::Thumbnailer;

// Checks that pictures are decoded to a bounded size, that sizes are fitted into a box, and that a
// cached thumbnail is accepted only while it matches its file. Each test that needs files writes
// them into its own TestDataFolder and asks the thumbnailer for them by path. The slots share no
// members, so none depends on another having run.
class TestThumbnailer : public QObject
{
    Q_OBJECT

private slots:
    void decodesNoLargerThanAsked_data();
    void decodesNoLargerThanAsked();
    void refusesWhatDoesNotDecode();
    void fitsSizesIntoBounds();
    void usesTheSharedCacheOnlyForTheFileAsItIs();
};

void TestThumbnailer::decodesNoLargerThanAsked_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("maxPixels");
    QTest::addColumn<QSize>("expected");
    // The longer side shrinks to the bound and the other keeps the ratio: 1000 * 234 / 2000 = 117.
    QTest::newRow("wide picture") << QSize(2000, 1000) << 234 << QSize(234, 117);
    QTest::newRow("tall picture") << QSize(300, 1200) << 240 << QSize(60, 240);
    // Both sides are already below 234, so the picture must not be enlarged.
    QTest::newRow("small picture keeps its size") << QSize(100, 50) << 234 << QSize(100, 50);
    QTest::newRow("a photo for 100 points at scale 2") << QSize(4000, 3000) << 200 << QSize(200, 150);
}

void TestThumbnailer::decodesNoLargerThanAsked()
{
    QFETCH(QSize, source);
    QFETCH(int, maxPixels);
    QFETCH(QSize, expected);
    TestDataFolder folder;
    QImage image(source, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    for (const char* format : {"png", "jpg"}) {
        const QString path = folder.root() + u"/picture."_s + QLatin1String(format);
        QVERIFY(image.save(path, format));
        const std::optional<QImage> small = Thumbnailer::downsampled(path, maxPixels);
        // QVERIFY leaves the function when there is no value, which keeps the dereference below
        // valid.
        QVERIFY(small);
        QCOMPARE(small->size(), expected);
        // A square box sets the same bound for both sides, so this entry point has to agree with
        // downsampled().
        QCOMPARE(Thumbnailer::thumbnail(path, QSize(maxPixels, maxPixels))->size(), expected);
    }
}

void TestThumbnailer::refusesWhatDoesNotDecode()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/broken.png"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes begin with a valid PNG signature, so a check of the name or the signature alone
    // would accept the file; only decoding shows that it is broken.
    file.write("\x89PNG\r\n\x1a\n truncated");
    file.close();
    QVERIFY(!Thumbnailer::downsampled(path, 100));
    QVERIFY(!Thumbnailer::downsampled(folder.root() + u"/missing.png"_s, 100));
    QFile text(folder.root() + u"/notes.txt"_s);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just words\n");
    text.close();
    QVERIFY(!Thumbnailer::downsampled(text.fileName(), 100));
    QVERIFY(!Thumbnailer::thumbnail(folder.root(), QSize(100, 100)));
}

void TestThumbnailer::fitsSizesIntoBounds()
{
    QCOMPARE(Thumbnailer::aspectFitSize(QSizeF(200, 100), QSizeF(50, 50)), QSizeF(50, 25));
    // The factor is the smaller of 400/200 and 400/100, so the size doubles: unlike downsampled(),
    // this fit also enlarges.
    QCOMPARE(Thumbnailer::aspectFitSize(QSizeF(200, 100), QSizeF(400, 400)), QSizeF(400, 200));
    // The height limits here: 60/300 = 0.2, which gives 100 * 0.2 = 20 for the width.
    QCOMPARE(Thumbnailer::aspectFitSize(QSizeF(100, 300), QSizeF(90, 60)), QSizeF(20, 60));
}

void TestThumbnailer::usesTheSharedCacheOnlyForTheFileAsItIs()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/report.odt"_s;
    QFile document(path);
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("not a picture");
    document.close();
    // Without a cache entry there is no thumbnail, so the later hit can only come from the entry
    // written below.
    QVERIFY(!Thumbnailer::thumbnail(path, QSize(256, 256)));

    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
    const QString cacheFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/thumbnails/large"_s;
    QVERIFY(QDir().mkpath(cacheFolder));
    // The entry is found by name alone: the MD5 of the encoded URI in hex. A URI encoded
    // differently would give another name and miss it.
    const QString cached = cacheFolder + u'/' +
                           QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                           u".png"_s;
    QImage entry(256, 180, QImage::Format_RGB32);
    entry.fill(Qt::red);
    entry.setText(u"Thumb::URI"_s, QString::fromUtf8(uri));
    entry.setText(u"Thumb::MTime"_s, QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    QVERIFY(entry.save(cached));
    // The entry is larger than asked, so it is scaled by 128/256: 180 becomes 90.
    const std::optional<QImage> found = Thumbnailer::thumbnail(path, QSize(128, 128));
    QVERIFY(found);
    QCOMPARE(found->size(), QSize(128, 90));

    // The name and URI still match, so the refusal depends on the modification time alone.
    entry.setText(u"Thumb::MTime"_s, u"12345"_s);
    QVERIFY(entry.save(cached));
    QVERIFY2(!Thumbnailer::thumbnail(path, QSize(128, 128)), "a thumbnail of an older version was used");
    QFile::remove(cached);
}

QTEST_GUILESS_MAIN(TestThumbnailer)
#include "TestThumbnailer.moc"

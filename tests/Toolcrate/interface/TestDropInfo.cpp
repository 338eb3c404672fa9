// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/DropInfo.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::DropInfo;
using Toolcrate::ItemProvider;

namespace
{

// Feeds item providers and drops with text, image and file data and checks what can be loaded
// back. The tests either register typed items on a provider by hand or build a drop from
// QMimeData, and then ask for texts, images or file addresses. Data that cannot be decoded yields
// nothing, as an empty optional from a provider or a missing entry in a drop's list. The small
// helpers make the providers, images and PNG bytes.
ItemProvider textProvider(const QByteArray& bytes)
{
    ItemProvider provider;
    provider.registerItem(ItemProvider::utf8PlainTextType, bytes);
    return provider;
}

QImage sampleImage(QColor color)
{
    // Width and height differ, so a result with its sides swapped would not pass the size check.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so the encoded image is there once save returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestDropInfo : public QObject
{
    Q_OBJECT

private slots:
    void textsSkipWhatDoesNotDecode();
    void noProviderOfTheTypeGivesNothing();
    void plainTextMustBeRawBytes();
    void imageFromAFileUrlDoesNotFallBack();
    void imageFromBytes();
    void dropOfImageAndText();
    void dropOfAFileOffersNoTextOrImage();
    void dropOfAnImageFileOffersItsImage();
};

void TestDropInfo::textsSkipWhatDoesNotDecode()
{
    // The middle bytes are not valid UTF-8. That entry is left out, and the others keep their
    // order.
    const DropInfo drop({textProvider("first"), textProvider("\xff\xfe\xfa"), textProvider("third")});
    QCOMPARE(drop.loadPlainTexts(), (QStringList{u"first"_s, u"third"_s}));
}

void TestDropInfo::noProviderOfTheTypeGivesNothing()
{
    const DropInfo drop({textProvider("only text")});
    QVERIFY(drop.loadImages().isEmpty());
    QVERIFY(drop.loadFileURLs().isEmpty());
    QVERIFY(DropInfo().loadPlainTexts().isEmpty());
}

void TestDropInfo::plainTextMustBeRawBytes()
{
    ItemProvider provider;
    // The item is a QString, not a QByteArray. Plain text loading accepts bytes only, while
    // loadObject finds the string when asked for that type.
    provider.registerItem(ItemProvider::utf8PlainTextType, u"a string object"_s);
    QCOMPARE(provider.loadPlainText(), std::nullopt);
    QCOMPARE(provider.loadObject<QString>(ItemProvider::textType), std::optional(u"a string object"_s));
}

void TestDropInfo::imageFromAFileUrlDoesNotFallBack()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/notes.png"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    ItemProvider provider;
    // The file address is registered before valid PNG bytes. Since the file holds no image, the
    // result is empty and the bytes are not tried in its place.
    provider.registerItem(u"public.image"_s, QUrl::fromLocalFile(path));
    provider.registerItem(u"public.png"_s, png(sampleImage(Qt::red)));
    QCOMPARE(provider.loadImage(), std::nullopt);
}

void TestDropInfo::imageFromBytes()
{
    ItemProvider provider;
    // PNG bytes under a TIFF type still load, so the content decides the decoder, not the type's
    // name.
    provider.registerItem(u"public.tiff"_s, png(sampleImage(Qt::blue)));
    const std::optional<QImage> image = provider.loadImage();
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(4, 3));
    QCOMPARE(image->pixelColor(0, 0), QColor(Qt::blue));

    ItemProvider broken;
    broken.registerItem(u"public.png"_s, QByteArray("garbage"));
    QCOMPARE(broken.loadImage(), std::nullopt);
}

void TestDropInfo::dropOfImageAndText()
{
    QMimeData mime;
    mime.setText(u"caption"_s);
    // Both kinds come from a single drop: offering a text does not hide the image, nor the other
    // way round.
    mime.setImageData(sampleImage(Qt::green));
    const DropInfo drop = DropInfo::fromMimeData(mime);
    QCOMPARE(drop.loadPlainTexts(), QStringList{u"caption"_s});
    const QList<QImage> images = drop.loadImages();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().pixelColor(1, 1), QColor(Qt::green));
}

void TestDropInfo::dropOfAFileOffersNoTextOrImage()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/report.txt"_s;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("words");
    file.close();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // File managers also offer the path as text; that names the file, it is not content.
    mime.setText(path);
    const DropInfo drop = DropInfo::fromMimeData(mime);
    QVERIFY(drop.loadPlainTexts().isEmpty());
    QVERIFY(drop.loadImages().isEmpty());
    // The address itself is still delivered, so the receiver can handle the file as a file.
    QCOMPARE(drop.loadFileURLs(), QList<QUrl>{QUrl::fromLocalFile(path)});
}

void TestDropInfo::dropOfAnImageFileOffersItsImage()
{
    TestDataFolder folder;
    const QString path = folder.root() + u"/picture.png"_s;
    QVERIFY(sampleImage(Qt::red).save(path));
    QMimeData mime;
    // Only the address is offered, without image data, so the picture has to be read from the file
    // on disk.
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QList<QImage> images = DropInfo::fromMimeData(mime).loadImages();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().pixelColor(0, 0), QColor(Qt::red));
}

QTEST_MAIN(TestDropInfo)
#include "TestDropInfo.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/SaveFileService.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Checks how SaveFileService names and writes a stored picture. The tests put pictures into a
// scratch folder under names without an extension and stand in for the save dialog with a function
// that returns a path, or nothing when the user cancels. saveImage() goes through that function,
// while copyFile() is called directly where the destination is already fixed. After each attempt
// the files on disk are examined, since neither a cancelled nor a failed save may change them.
class TestSaveFileService : public QObject
{
    Q_OBJECT

private slots:
    void proposesTheStoredFormat_data();
    void proposesTheStoredFormat();
    void copiesTheBytesExactlyAndReplacesInOneStep();
    void failuresAreReportedAndChangeNothing();
};

namespace
{

// Encodes in memory, so the format comes from the argument and not from a file name.
QByteArray encoded(const char* format)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Size and id are made up and not read from the bytes, so something that is no picture can be
// stored in the same way.
ItemContent::Image storedImage(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return {QUuid::createUuid(), QSizeF(8, 8), QUrl::fromLocalFile(path)};
}

// A missing or unreadable file gives empty bytes, so a comparison with expected contents fails
// instead of passing by accident.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestSaveFileService::proposesTheStoredFormat_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("png") << QByteArray("PNG") << u"Untitled.png"_s;
    QTest::newRow("jpeg") << QByteArray("JPEG") << u"Untitled.jpg"_s;
    QTest::newRow("bmp") << QByteArray("BMP") << u"Untitled.bmp"_s;
    // An empty format makes the test store plain words. With no known format to go by, the
    // proposed name falls back to png.
    QTest::newRow("not a picture") << QByteArray() << u"Untitled.png"_s;
}

void TestSaveFileService::proposesTheStoredFormat()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, proposed);
    TestDataFolder folder;
    // Stored under its id, with no extension, as the picture store keeps them.
    const QByteArray bytes = format.isEmpty() ? QByteArray("plain words") : encoded(format.constData());
    const ItemContent::Image image = storedImage(folder.root() + u"/stored"_s, bytes);
    QCOMPARE(SaveFileService::proposedName(image), proposed);
    QString asked;
    // Records the name it is offered and then cancels.
    SaveFileService service([&asked](const QString& name) -> std::optional<QString> {
        asked = name;
        return std::nullopt;
    });
    // Cancelling is not an error: the save succeeds, and the listing below shows that no file was
    // written.
    QVERIFY(service.saveImage(image));
    QCOMPARE(asked, proposed);
    QCOMPARE(QDir(folder.root()).entryList(QDir::Files), QStringList{u"stored"_s});
}

void TestSaveFileService::copiesTheBytesExactlyAndReplacesInOneStep()
{
    TestDataFolder folder;
    // The 768 bytes added behind the picture would be lost if it were decoded and encoded again,
    // and altered by a conversion of line ends. Only a plain copy of the bytes keeps them.
    QByteArray bytes = encoded("PNG");
    // Every byte value, NULs and line ends among them, after the picture.
    for (int i = 0; i < 3 * 256; ++i)
        bytes.append(char(i % 256));
    const ItemContent::Image image = storedImage(folder.root() + u"/stored"_s, bytes);
    const QString destination = folder.root() + u"/Saved/picture.png"_s;
    QVERIFY(QDir().mkpath(folder.root() + u"/Saved"_s));
    {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Far longer than the new contents, so a write over the old file without cutting it off
        // would leave a tail of x behind.
        old.write(QByteArray(100000, 'x'));
    }
    SaveFileService service([&](const QString&) { return std::optional(destination); });
    const auto saved = service.saveImage(image);
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.error()));
    QCOMPARE(contents(destination), bytes);
    // Nothing left beside it.
    QCOMPARE(QDir(folder.root() + u"/Saved"_s).entryList(QDir::Files), QStringList{u"picture.png"_s});
}

void TestSaveFileService::failuresAreReportedAndChangeNothing()
{
    TestDataFolder folder;
    const ItemContent::Image image = storedImage(folder.root() + u"/stored"_s, encoded("PNG"));
    // A folder that is not there.
    const auto missingFolder = SaveFileService::copyFile(folder.root() + u"/nowhere/picture.png"_s, image);
    QVERIFY(!missingFolder);
    QVERIFY(missingFolder.error().contains(u"cannot be written"_s));
    // A stored picture that is gone: the file already at the destination stays as it was.
    const QString destination = folder.root() + u"/picture.png"_s;
    {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    // The URL is set but no file was ever written there, so the failure comes from reading and
    // must be noticed before the destination is touched.
    const ItemContent::Image gone{QUuid::createUuid(), QSizeF(8, 8), QUrl::fromLocalFile(folder.root() + u"/gone"_s)};
    const auto unreadable = SaveFileService::copyFile(destination, gone);
    QVERIFY(!unreadable);
    QVERIFY(unreadable.error().contains(u"cannot be read"_s));
    QCOMPARE(contents(destination), QByteArray("kept"));
    // An image clip with no stored picture asks nothing.
    bool asked = false;
    SaveFileService service([&asked](const QString&) {
        asked = true;
        return std::optional<QString>();
    });
    // Without a file URL there is nothing to copy, so saveImage() has to fail before the user is
    // asked for a name.
    QVERIFY(!service.saveImage(ItemContent::Image{QUuid::createUuid(), QSizeF(), std::nullopt}));
    QVERIFY(!asked);
}

QTEST_GUILESS_MAIN(TestSaveFileService)
#include "TestSaveFileService.moc"

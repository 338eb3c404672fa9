// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/BarcodeService.h"
#include "Clipnest/enrichment/TextRecognition.h"
#include "Clipnest/enrichment/VisionService.h"
#include "support/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;
using Clipnest::BarcodeService;
using Clipnest::VisionService;

// Checks text recognition on pictures drawn for the purpose, including the fallback to a QR code
// when a picture holds no text. The direct call and the combined lookup run on the test's thread,
// while the last test takes its answer from the service's queue. One vision and one barcode
// service are shared by all tests.
class TestTextRecognition : public QObject
{
    Q_OBJECT

private slots:
    void endsEveryLineWithALineFeed();
    void fallsBackToTheBarcodeOnlyWithoutText_data();
    void fallsBackToTheBarcodeOnlyWithoutText();
    void answersOnItsQueue();

private:
    VisionService m_vision;
    BarcodeService m_barcodes;
};

void TestTextRecognition::endsEveryLineWithALineFeed()
{
    QCOMPARE(m_vision.recognizeTextNow(textImage({u"Hello world"_s, u"Second line"_s})),
             std::optional<QString>(u"Hello world\nSecond line\n"_s));
}

void TestTextRecognition::fallsBackToTheBarcodeOnlyWithoutText_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("expected"); // null: no text at all
    // A new QImage has undefined pixels, so it must be filled before it can count as blank.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // A payload is returned as it is, without the line feed that recognised text gets in the next
    // row.
    QTest::newRow("only a QR code gives its payload")
        << qrImage(u"https://example.org/qr"_s, 320) << u"https://example.org/qr"_s;
    QTest::newRow("text wins") << textImage({u"Printed words"_s}) << u"Printed words\n"_s;
    QTest::newRow("neither text nor code") << blank << QString();
    QTest::newRow("no picture") << QImage() << QString();
}

void TestTextRecognition::fallsBackToTheBarcodeOnlyWithoutText()
{
    QFETCH(QImage, image);
    QFETCH(QString, expected);
    const std::optional<QString> text = Clipnest::TextRecognition::recognizeText(m_vision, m_barcodes, image);
    // Null and empty strings differ here: a row that expects no text must use QString(), not an
    // empty literal.
    QCOMPARE(text.has_value(), !expected.isNull());
    if (text)
        QCOMPARE(*text, expected);
}

void TestTextRecognition::answersOnItsQueue()
{
    std::mutex mutex;
    std::optional<QString> text;
    std::atomic_bool isDone = false;
    // The flag is set last and under the lock, so once it is seen the text is already in place.
    // The wait polls only the atomic flag.
    m_vision.recognizeText(textImage({u"Queued"_s}), [&](std::optional<QString> result) {
        std::lock_guard lock(mutex);
        text = std::move(result);
        isDone = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(isDone.load(), 15000);
    std::lock_guard lock(mutex);
    QCOMPARE(text, std::optional<QString>(u"Queued\n"_s));
}

// Unlike the other tests this one needs a GUI application, since text cannot be drawn with fonts
// without one.
QTEST_MAIN(TestTextRecognition)
#include "TestTextRecognition.moc"

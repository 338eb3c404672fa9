// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/vision/BarcodeReader.h"
#include "Platform/vision/TextRecognizer.h"
#include "support/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks that text and QR codes are read from pictures drawn in memory, and that both readers
// return no value where there is nothing to read. Qt Test runs initTestCase() first; it builds the
// one recognizer that the text tests share. The barcode tests need no such object and call the
// reader directly.
class TestVision : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recognisesEachLine_data();
    void recognisesEachLine();
    void findsNoTextWhereThereIsNone();
    void readsAQrCode();
    void readsTheFirstOfTwoCodes();
    void findsNoCodeWhereThereIsNone();

private:
    std::unique_ptr<Platform::TextRecognizer> m_recognizer;
};

void TestVision::initTestCase()
{
    m_recognizer = std::make_unique<Platform::TextRecognizer>();
    // A failure here makes Qt Test skip the remaining tests, so missing language data is reported
    // once, by name.
    QVERIFY2(m_recognizer->isAvailable(), "Tesseract or its English data (tesseract-ocr-eng) is missing");
    QVERIFY(m_recognizer->languages().startsWith(u"eng"_s));
}

void TestVision::recognisesEachLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("isTransparent");
    QTest::addColumn<bool>("isInverted");
    QTest::newRow("one line") << QStringList{u"Clipboard history"_s} << false << false;
    QTest::newRow("two lines, in order") << QStringList{u"Hello world"_s, u"Second line 42"_s} << false << false;
    QTest::newRow("dark text on a transparent screenshot") << QStringList{u"Transparent ground"_s} << true << false;
    QTest::newRow("light text on a dark ground") << QStringList{u"Terminal in a dark theme"_s} << false << true;
}

void TestVision::recognisesEachLine()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, isTransparent);
    QFETCH(bool, isInverted);
    QImage image = textImage(lines, isTransparent);
    // Inverts the colours but not the alpha, which turns dark text on a light ground into light
    // text on a dark one.
    if (isInverted)
        image.invertPixels();
    const std::optional<QStringList> found = m_recognizer->recognize(image);
    QVERIFY(found);
    // Whole lists are compared, so an extra, missing or swapped line fails as well as a misread
    // one.
    QCOMPARE(*found, lines);
}

void TestVision::findsNoTextWhereThereIsNone()
{
    QImage blank(400, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // This passes only for an optional without a value; an optional holding an empty list would
    // fail.
    QVERIFY(!m_recognizer->recognize(blank));
    QVERIFY(!m_recognizer->recognize(QImage()));
    QVERIFY2(!m_recognizer->recognize(qrImage(u"https://example.org/only-a-code"_s, 300)),
             "a QR code read as text would hide its payload");
}

void TestVision::readsAQrCode()
{
    // The ä lies outside ASCII, so the payload has to survive being encoded as UTF-8 and decoded
    // again.
    QCOMPARE(Platform::BarcodeReader::read(qrImage(u"https://example.org/päge?x=1"_s, 300)),
             std::optional<QString>(u"https://example.org/päge?x=1"_s));
}

void TestVision::readsTheFirstOfTwoCodes()
{
    const QImage first = qrImage(u"first"_s, 240);
    const QImage second = qrImage(u"second"_s, 240);
    // Leaves a white gap of 60 pixels between the codes: at 240 pixels each, the canvas is 540
    // wide and the second code starts at 300.
    QImage both(first.width() + second.width() + 60, first.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, first);
    painter.drawImage(first.width() + 60, 0, second);
    painter.end();
    const std::optional<QString> read = Platform::BarcodeReader::read(both);
    QVERIFY(read);
    // Either code may be found first; what fails is a joined or altered payload.
    QVERIFY2(*read == u"first"_s || *read == u"second"_s, "one payload, not both joined");
}

void TestVision::findsNoCodeWhereThereIsNone()
{
    QVERIFY(!Platform::BarcodeReader::read(textImage({u"No code here"_s})));
    QVERIFY(!Platform::BarcodeReader::read(QImage()));
}

// Qt needs a GUI application before fonts are used, and the guiless main would not create one.
QTEST_MAIN(TestVision)
#include "TestVision.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

/// The test machine has the fonts a desktop has for emoji and CJK text, so the screenshots the tests save
/// show those texts as a user sees them, not as boxes.
class TestDesktopFonts : public QObject
{
    Q_OBJECT

private slots:
    void testPackagesCarryTheFonts();
    void emojiAndCjkTextHaveGlyphs_data();
    void emojiAndCjkTextHaveGlyphs();
};

void TestDesktopFonts::testPackagesCarryTheFonts()
{
    QFile list(QStringLiteral(CLIPNEST_SOURCE_DIR) + u"/packages-test.txt"_s);
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList packages;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            packages.append(line);
    }
    QVERIFY(packages.contains(u"fonts-noto-color-emoji"_s));
    QVERIFY(packages.contains(u"fonts-wqy-microhei"_s) || packages.contains(u"fonts-noto-cjk"_s));
}

void TestDesktopFonts::emojiAndCjkTextHaveGlyphs_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("emoji") << u"🦊❤️👍"_s;
    QTest::newRow("Japanese") << u"日本語のテキスト"_s;
    QTest::newRow("Chinese") << u"中文文本"_s;
    QTest::newRow("Korean") << u"한국어"_s;
}

void TestDesktopFonts::emojiAndCjkTextHaveGlyphs()
{
    QFETCH(QString, text);
    QTextLayout layout(text, QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    // Glyph 0 is a font's "missing" box: every character must find a font that draws it.
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes())
            QVERIFY2(glyph != 0, qPrintable(u"no glyph in "_s + run.rawFont().familyName()));
    }
    QVERIFY(!layout.glyphRuns().isEmpty());
}

QTEST_MAIN(TestDesktopFonts)
#include "TestDesktopFonts.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Color.h"

#include <QPalette>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Color = Toolcrate::Color;

// Pins the exact results of the colour helpers: hex parsing and writing, HSL conversion, contrast
// measurement, and the choice of text colours that stay readable. The table-driven tests take rows
// from their _data slot, and two of them share one set of palettes. Semi-transparent text is first
// blended over its background by hand, and the contrast is then measured on the colour that
// results.
class TestColor : public QObject
{
    Q_OBJECT

private slots:
    void parsesHex_data();
    void parsesHex();
    void writesHex();
    void convertsToHSL();
    void lightensAndDarkensInHSL();
    void measuresContrast();
    void choosesByStyle();
    void secondaryTextKeepsItsContrast_data();
    void secondaryTextKeepsItsContrast();
    // Qt Test finds a test's rows through the slot of the same name plus _data, so this forwards
    // to the shared palettes. A palette added there is run through both tests.
    void fieldHintsKeepTheirContrast_data() { secondaryTextKeepsItsContrast_data(); }
    void fieldHintsKeepTheirContrast();
};

void TestColor::parsesHex_data()
{
    // Expected channels are written as red, green, blue, alpha from 0 to 255, whatever order the
    // text uses.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rgba");
    QTest::newRow("three digits with hash") << u"#FFF"_s << QList<int>{255, 255, 255, 255};
    QTest::newRow("three lower-case digits") << u"fff"_s << QList<int>{255, 255, 255, 255};
    QTest::newRow("spaces around are trimmed") << u" FFF "_s << QList<int>{255, 255, 255, 255};
    // Each digit is repeated, so A becomes AA and not A0. That is also how FFF reaches full white.
    QTest::newRow("three digits double up") << u"ABC"_s << QList<int>{0xAA, 0xBB, 0xCC, 255};
    QTest::newRow("six digits") << u"#FF0000"_s << QList<int>{255, 0, 0, 255};
    // The first pair is alpha: 80 gives 128, and FF0000 is then the red. The next row has the same
    // digits in another order, so a parser reading alpha last would fail both.
    QTest::newRow("eight digits read alpha first") << u"80FF0000"_s << QList<int>{255, 0, 0, 128};
    QTest::newRow("eight digits ending in 80") << u"FF000080"_s << QList<int>{0, 0, 128, 255};
    // Lengths other than 3, 6 or 8, tried here with 0, 5 and 7 characters, give one fixed fallback
    // of 1, 1, 0, 1 instead of an invalid colour.
    QTest::newRow("empty text") << QString() << QList<int>{1, 1, 0, 1};
    QTest::newRow("lone hash") << u"#"_s << QList<int>{1, 1, 0, 1};
    QTest::newRow("five characters") << u"12345"_s << QList<int>{1, 1, 0, 1};
    QTest::newRow("seven characters") << u"1234567"_s << QList<int>{1, 1, 0, 1};
    // The length alone selects the six-digit form, so the result is opaque even though no digit
    // could be read and the value stays 0.
    QTest::newRow("nothing scannable") << u"GGGGGG"_s << QList<int>{0, 0, 0, 255};
    // Only 12 is read before the G. The number is 0x12, not 0x120000, so it lands in the lowest
    // byte, which is blue.
    QTest::newRow("scan stops at a non-digit") << u"12G456"_s << QList<int>{0, 0, 0x12, 255};
    // Without the hash the text has eight characters, so it takes the alpha-first form. The scan
    // stops at the first dash with 0x12, leaving alpha 0 and blue 0x12.
    QTest::newRow("inner dashes count as characters") << u"#12-34-56"_s << QList<int>{0, 0, 0x12, 0};
}

void TestColor::parsesHex()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, rgba);
    const QColor color = Color::fromHex(text);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between macro arguments.
    QCOMPARE((QList<int>{color.red(), color.green(), color.blue(), color.alpha()}), rgba);
}

void TestColor::writesHex()
{
    QCOMPARE(Color::toHex(QColor(255, 0, 0), false), u"FF0000"_s);
    // When alpha is written it goes last, after blue, whereas the eight-digit texts parsed above
    // carry it first.
    QCOMPARE(Color::toHex(QColor(255, 0, 0), true), u"FF0000FF"_s);
    // An invalid colour is written as all zeros, alpha included, so it differs from opaque black,
    // which ends in FF.
    QCOMPARE(Color::toHex(QColor(), true), u"00000000"_s);
    // The identifier leaves alpha out: the 10 does not appear in it.
    QCOMPARE(Color::id(QColor(0x12, 0x34, 0x56, 10)), u"123456"_s);
    // Channels outside 0 to 1 are clamped, so stored text keeps its length and reads back as the nearest colour.
    QCOMPARE(Color::toHex(Color::RGB{2.0, -1.0 / 255, 0, 1}), u"FF0000"_s);
    // 1.2 clamps to FF, 0.5 * 255 = 127.5 rounds up to 80, -3 clamps to 00, and the alpha of 7
    // clamps to FF.
    QCOMPARE(Color::toHex(Color::RGB{1.2, 0.5, -3, 7}, true), u"FF8000FF"_s);
    // White already has lightness 1, so adding 0.2 would leave the range. The text must still be
    // six characters long and read back as white.
    const QColor lightened = Color::lighten(Qt::white, 0.2);
    QCOMPARE(Color::toHex(lightened).size(), 6);
    QCOMPARE(Color::fromHex(Color::toHex(lightened)), QColor(Qt::white));
    // A parsed six-digit text comes back the same, upper case.
    QCOMPARE(Color::toHex(Color::fromHex(u"#e84393")), u"E84393"_s);
}

void TestColor::convertsToHSL()
{
    const Color::HSL red = Color::toHSL(QColor(255, 0, 0));
    QCOMPARE(red.hue, 1.0); // a whole turn: red sits at both ends of the hue circle
    QCOMPARE(red.saturation, 1.0);
    QCOMPARE(red.lightness, 0.5);
    // Equal channels have no hue of their own, so 0 is the agreed value and saturation is 0 too.
    const Color::HSL grey = Color::toHSL(QColor(128, 128, 128));
    QCOMPARE(grey.saturation, 0.0);
    QCOMPARE(grey.hue, 0.0);
    for (const QColor& color : {QColor(0x34, 0x98, 0xDB), QColor(0xE8, 0x43, 0x93), QColor(0x2C, 0x3E, 0x50)}) {
        // RGB channels are fractions from 0 to 1. Scaling by 255 and rounding absorbs the
        // floating-point error of the round trip, so each channel must return exactly.
        const Color::RGB back = Color::rgbFromHSL(Color::toHSL(color));
        QCOMPARE(qRound(back.red * 255), color.red());
        QCOMPARE(qRound(back.green * 255), color.green());
        QCOMPARE(qRound(back.blue * 255), color.blue());
    }
}

void TestColor::lightensAndDarkensInHSL()
{
    // The amount is subtracted from the lightness, not scaled by it: 0.5 - 0.2 = 0.3, where
    // scaling would give 0.4. The tolerance of 0.01 covers the rounding of stored channels.
    const QColor darker = Color::darken(QColor::fromHslF(0.5f, 0.5f, 0.5f), 0.2);
    QVERIFY(std::abs(Color::toHSL(darker).lightness - 0.3) < 0.01);
    const QColor lighter = Color::lighten(QColor::fromHslF(0.5f, 0.5f, 0.5f), 0.2);
    QVERIFY(std::abs(Color::toHSL(lighter).lightness - 0.7) < 0.01);
}

void TestColor::measuresContrast()
{
    QCOMPARE(Color::luminance(Qt::white), 1.0);
    QCOMPARE(Color::luminance(Qt::black), 0.0);
    // The WCAG ratio is (lighter + 0.05) / (darker + 0.05), here 1.05 / 0.05 = 21, its largest
    // value. Argument order must not matter, and a colour against itself gives 1.
    QCOMPARE(Color::contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(Color::contrastRatio(Qt::white, Qt::black), 21.0);
    QCOMPARE(Color::contrastRatio(QColor(0x34, 0x98, 0xDB), QColor(0x34, 0x98, 0xDB)), 1.0);
}

void TestColor::choosesByStyle()
{
    const QColor light = Color::fromHex(u"F2F2F7");
    const QColor dark = Color::fromHex(u"1C1C1E");
    QCOMPARE(Color::dynamic(u"1C1C1E", u"F2F2F7", u""), light);
    QCOMPARE(Color::dynamic(u"1C1C1E", u"F2F2F7", u"dark"), light);
    // The style is matched with its capital letter: "dark" and the empty text both take the second
    // colour, and only "Dark" here takes the first.
    QCOMPARE(Color::dynamic(u"1C1C1E", u"F2F2F7", u"Dark"), dark);
}

void TestColor::secondaryTextKeepsItsContrast_data()
{
    QTest::addColumn<QPalette>("palette");
    // Window and field backgrounds differ on purpose while the text colour is the same on both, so
    // a colour that reads on one ground only is caught.
    const auto palette = [](QColor window, QColor base, QColor text) {
        QPalette made;
        made.setColor(QPalette::Window, window);
        made.setColor(QPalette::Base, base);
        made.setColor(QPalette::WindowText, text);
        made.setColor(QPalette::Text, text);
        return made;
    };
    QTest::newRow("the program's dark look") << Color::darkPalette();
    QTest::newRow("a light desktop") << palette(QColor(0xef, 0xef, 0xef), Qt::white, Qt::black);
    QTest::newRow("a grey desktop") << palette(QColor(0xd6, 0xd6, 0xd6), QColor(0xf0, 0xf0, 0xf0),
                                               QColor(0x20, 0x20, 0x20));
    QTest::newRow("a dark desktop") << palette(QColor(0x2a, 0x2b, 0x2f), QColor(0x1e, 0x1f, 0x22),
                                               QColor(0xec, 0xec, 0xee));
}

void TestColor::secondaryTextKeepsItsContrast()
{
    QFETCH(QPalette, palette);
    const QColor secondary = Color::secondaryLabel(palette);
    QVERIFY(secondary.alphaF() < palette.color(QPalette::WindowText).alphaF()); // still fainter than the text
    const QColor base = palette.color(QPalette::Base);
    // The third ground is a shade slightly off the field background, lighter in a dark palette and
    // darker in a light one. For a white base, darker(104) gives 255 / 1.04, about 245.
    for (const QColor& ground :
         {palette.color(QPalette::Window), base, Color::isDark(palette) ? base.lighter(135) : base.darker(104)}) {
        const double a = secondary.alphaF();
        // Each drawn channel is text * a + ground * (1 - a). It has to be worked out per ground,
        // because the same translucent colour looks different on each.
        const QColor drawn = QColor::fromRgbF(secondary.redF() * a + ground.redF() * (1 - a),
                                              secondary.greenF() * a + ground.greenF() * (1 - a),
                                              secondary.blueF() * a + ground.blueF() * (1 - a));
        // 4.5 is the WCAG AA minimum for text of normal size. The message names both colours and
        // the ratio, so a failing palette can be told apart.
        QVERIFY2(
            Color::contrastRatio(drawn, ground) >= 4.5,
            qPrintable(u"%1 on %2: %3"_s.arg(drawn.name(), ground.name()).arg(Color::contrastRatio(drawn, ground))));
    }
    // The palettes made in the data slot set no placeholder colour, so hints are checked here for
    // the program's own palette only.
    if (palette == Color::darkPalette())
        QVERIFY(Color::contrastRatio(palette.color(QPalette::PlaceholderText), base) >= 4.5);
}

void TestColor::fieldHintsKeepTheirContrast()
{
    QFETCH(QPalette, palette);
    // Qt's own default: the text at half opacity, 3.9:1 on white.
    QColor halfText = palette.color(QPalette::Text);
    halfText.setAlphaF(0.5f);
    palette.setColor(QPalette::PlaceholderText, halfText);
    const QPalette mended = Color::withLegibleHints(palette);
    // The two groups are read separately, because a palette can hold a different colour for each
    // of them.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor hint = mended.color(group, QPalette::PlaceholderText);
        for (const auto role : {QPalette::Base, QPalette::Window}) {
            const QColor ground = mended.color(group, role);
            const double a = hint.alphaF();
            const QColor drawn = QColor::fromRgbF(hint.redF() * a + ground.redF() * (1 - a),
                                                  hint.greenF() * a + ground.greenF() * (1 - a),
                                                  hint.blueF() * a + ground.blueF() * (1 - a));
            QVERIFY2(Color::contrastRatio(drawn, ground) >= 4.5,
                     qPrintable(
                         u"%1 on %2: %3"_s.arg(drawn.name(), ground.name()).arg(Color::contrastRatio(drawn, ground))));
            // Still a hint: fainter than what is typed.
            QVERIFY(Color::contrastRatio(drawn, ground) <
                    Color::contrastRatio(mended.color(group, QPalette::Text), ground));
        }
    }
    // A palette whose hints already read is left as it is.
    QCOMPARE(Color::withLegibleHints(mended), mended);
}

// No window is opened and colours and palettes are plain values, so an application object without
// a GUI is enough.
QTEST_GUILESS_MAIN(TestColor)
#include "TestColor.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Character.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Character = Toolcrate::Character;

// Checks the emoji predicates with one table of characters, from plain letters to joined
// sequences. Each row states the result of isEmojiScalar and of isComposedEmoji separately, and
// isEmoji must be true exactly when at least one of them is. A row may have both true.
class TestCharacter : public QObject
{
    Q_OBJECT

private slots:
    void emojiTests_data();
    void emojiTests();
};

void TestCharacter::emojiTests_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("scalar");
    QTest::addColumn<bool>("composed");
    QTest::newRow("grinning face") << u"\U0001F600"_s << true << false;
    // Unicode gives digits and the number sign the Emoji property, but alone they are ordinary
    // text and must not count.
    QTest::newRow("digit one") << u"1"_s << false << false;
    QTest::newRow("number sign") << u"#"_s << false << false;
    QTest::newRow("letter") << u"a"_s << false << false;
    QTest::newRow("copyright sign alone") << u"\u00A9"_s << false << false;
    // The variation selector U+FE0F asks for emoji display, which turns the same sign into a
    // composed emoji while its scalar result stays false.
    QTest::newRow("copyright sign as emoji") << u"\u00A9\uFE0F"_s << false << true;
    QTest::newRow("keycap one") << u"1\uFE0F\u20E3"_s << false << true;
    QTest::newRow("heart with selector") << u"\u2764\uFE0F"_s << true << true;
    QTest::newRow("just below the bound") << u"\u238C"_s << false << false;
    // U+231A is an emoji by Unicode but lies below U+238C, so the scalar test rejects it; U+23F3
    // in the next row lies above and passes.
    QTest::newRow("watch, in the emoji set but below the bound") << u"\u231A"_s << false << false;
    QTest::newRow("hourglass") << u"\u23F3"_s << true << false;
    QTest::newRow("family joined by ZWJ") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s << true << true;
    QTest::newRow("flag") << u"\U0001F1E9\U0001F1EA"_s << true << true;
    QTest::newRow("thumbs up with skin tone") << u"\U0001F44D\U0001F3FD"_s << true << true;
    // Two code points in one character are not enough to make a composed emoji.
    QTest::newRow("e with acute accent") << u"e\u0301"_s << false << false;
    // Half of a surrogate pair is no code point, and must give false in each predicate.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << false << false;
    QTest::newRow("empty") << QString() << false << false;
}

void TestCharacter::emojiTests()
{
    QFETCH(QString, character);
    QFETCH(bool, scalar);
    QFETCH(bool, composed);
    QCOMPARE(Character::isEmojiScalar(character), scalar);
    QCOMPARE(Character::isComposedEmoji(character), composed);
    QCOMPARE(Character::isEmoji(character), scalar || composed);
}

QTEST_GUILESS_MAIN(TestCharacter)
#include "TestCharacter.moc"

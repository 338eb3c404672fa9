// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/String.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace String = Toolcrate::String;
using String::Enumeration;

// Checks the string helpers: hashing, counting, URL detection, emoji, Base64, letter case,
// searching, filtering and grouping. Helpers with many cases read rows from a _data function,
// whose column names must match those fetched in the test; the others compare in place. Many cases
// use text in which one visible character spans several code points, since that is where counting
// or cutting by QChar would go wrong. Declaring the enumeration as a metatype is what lets it be a
// table column.
Q_DECLARE_METATYPE(String::Enumeration)

class TestString : public QObject
{
    Q_OBJECT

private slots:
    void sha256IsLowercaseHexOfUtf8();
    void substringCount_data();
    void substringCount();
    void replacingSmartQuotesStraightensSingleQuotesOnly();
    void detectedUrl_data();
    void detectedUrl();
    void emojiHelpersWorkOnCharacters();
    void flagEmoji_data();
    void flagEmoji();
    void localizedFallsBackWithoutTranslation();
    void base64RoundTripAndFallback_data();
    void base64RoundTripAndFallback();
    void firstLetterCase();
    void searches();
    void characterFilters();
    void boolValue_data();
    void boolValue();
    void inserting_data();
    void inserting();
};

void TestString::sha256IsLowercaseHexOfUtf8()
{
    // A null string is hashed as zero bytes, which gives the well-known SHA-256 value of empty
    // input.
    QCOMPARE(String::sha256(QString()), u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    QCOMPARE(String::sha256(u"abc"_s), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    // The hash has 256 bits, and at four bits a digit that makes 64 digits.
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    for (const QString& text : {u"https://example.com/a?b=c"_s, u"\U0001F600 caf\u00E9"_s})
        QVERIFY(hex.match(String::sha256(text)).hasMatch());
    // Both texts look the same, but the accented letter is the bytes c3 a9 in one and 65 cc 81 in
    // the other. No normalization may happen before hashing.
    QVERIFY(String::sha256(u"caf\u00E9"_s) != String::sha256(u"cafe\u0301"_s)); // bytes, not meaning
}

void TestString::substringCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Enumeration>("unit");
    QTest::addColumn<int>("count");
    for (const auto unit : {Enumeration::byLines, Enumeration::byParagraphs, Enumeration::byWords,
                            Enumeration::bySentences, Enumeration::byComposedCharacterSequences})
        QTest::addRow("empty, unit %d", int(unit)) << QString() << unit << 0;
    QTest::newRow("three words") << u"one two three"_s << Enumeration::byWords << 3;
    // The four words are Hello, world, it's and 3.5: an apostrophe or a decimal point inside a
    // word does not split it, and the lone dash is not counted.
    QTest::newRow("punctuation is no word") << u"Hello, world - it's 3.5!"_s << Enumeration::byWords << 4;
    QTest::newRow("two lines") << u"first\nsecond"_s << Enumeration::byLines << 2;
    // The final line feed closes the second line and does not open a third.
    QTest::newRow("trailing newline ends a line") << u"first\nsecond\n"_s << Enumeration::byLines << 2;
    // The empty line between the two breaks counts as well: a, nothing, b.
    QTest::newRow("empty line counts") << u"a\n\nb"_s << Enumeration::byLines << 3;
    QTest::newRow("CRLF is one break") << u"a\r\nb"_s << Enumeration::byLines << 2;
    QTest::newRow("line separator breaks lines") << u"a\u2028b"_s << Enumeration::byLines << 2;
    QTest::newRow("but not paragraphs") << u"a\u2028b"_s << Enumeration::byParagraphs << 1;
    QTest::newRow("sentences") << u"Hello there. How are you?  Fine"_s << Enumeration::bySentences << 3;
    // Trailing blanks belong to the sentence before them and do not make another.
    QTest::newRow("blanks after the last sentence") << u"Done.   "_s << Enumeration::bySentences << 1;
    // The text has eight UTF-16 units and six code points but three characters: the letter a, the
    // joined pair, and e with its accent.
    QTest::newRow("emoji count once") << u"a\U0001F468\u200D\U0001F469e\u0301"_s
                                      << Enumeration::byComposedCharacterSequences << 3;
}

void TestString::substringCount()
{
    QFETCH(QString, text);
    QFETCH(Enumeration, unit);
    QFETCH(int, count);
    QCOMPARE(String::substringCount(text, unit), count);
}

void TestString::replacingSmartQuotesStraightensSingleQuotesOnly()
{
    // The curly double quotes have to come through unchanged.
    QCOMPARE(String::replacingSmartQuotes(u"\u2018it\u2019s\u2019 \u201Cquoted\u201D"_s),
             u"'it's' \u201Cquoted\u201D"_s);
}

void TestString::detectedUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("detected");
    QTest::newRow("web address") << u"https://example.com/path?q=1#top"_s << true;
    // A scheme is not required.
    QTest::newRow("bare host") << u"example.com"_s << true;
    QTest::newRow("bare host with path") << u"www.example.org/a/b"_s << true;
    QTest::newRow("country domain") << u"example.de"_s << true;
    QTest::newRow("mail address") << u"someone@example.com"_s << true;
    // The whole text has to be the address. A word before it, a blank after it or a closing full
    // stop each lead to no result.
    QTest::newRow("word before") << u"see https://example.com"_s << false;
    QTest::newRow("trailing space") << u"https://example.com "_s << false;
    QTest::newRow("trailing full stop") << u"https://example.com."_s << false;
    QTest::newRow("plain word") << u"hello"_s << false;
    // This has the shape of a host name with two labels, like example.com, and still must not be
    // taken for one.
    QTest::newRow("two sentences") << u"Hi.There"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestString::detectedUrl()
{
    QFETCH(QString, text);
    QFETCH(bool, detected);
    const std::optional<QUrl> url = String::detectedUrl(text);
    QCOMPARE(url.has_value(), detected);
    if (url)
        QCOMPARE(url->toString(), text); // parsed from the text itself, no scheme added
}

void TestString::emojiHelpersWorkOnCharacters()
{
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    const QString keycap = u"1\uFE0F\u20E3"_s;
    QVERIFY(String::isOneEmoji(family));
    // Two emoji in a row are more than one, although every character is an emoji.
    QVERIFY(!String::isOneEmoji(QString(family + family)));
    QVERIFY(!String::isOneEmoji(QString()));
    QVERIFY(String::isOnlyEmoji(QString(family + keycap + u"\u2764\uFE0F"_s)));
    // Empty text holds no emoji, so it is not "only emoji" either; a plain loop over the
    // characters would say yes.
    QVERIFY(!String::isOnlyEmoji(QString()));
    QVERIFY(!String::isOnlyEmoji(QString(family + u" "_s)));
    // Digits and the number sign count only as part of a keycap sequence.
    QVERIFY(!String::isOnlyEmoji(u"123#"_s));
    QVERIFY(String::hasEmoji(u"ok \U0001F600"_s));
    QVERIFY(!String::hasEmoji(u"\u00A9 2024"_s));

    const QString mixed = u"a"_s + family + u" b "_s + keycap;
    // Whole characters are returned in text order, so the digit of the keycap stays with its
    // marks.
    QCOMPARE(String::emojiCharacters(mixed), QStringList({family, keycap}));
    QCOMPARE(String::emojiText(mixed), family + keycap);
    // Joiners and selectors are kept: five scalars from the family and three from the keycap.
    const QList<char32_t> scalars{0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, U'1', 0xFE0F, 0x20E3};
    QCOMPARE(String::emojiUnicodeScalars(mixed), scalars);
}

void TestString::flagEmoji_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flag");
    // Letters are uppercased and moved up by 0x1F1A5 to the regional indicators: D is 0x44 and
    // becomes 0x1F1E9, E is 0x45 and becomes 0x1F1EA.
    QTest::newRow("lowercase region") << u"de"_s << u"\U0001F1E9\U0001F1EA"_s;
    QTest::newRow("uppercase region") << u"FR"_s << u"\U0001F1EB\U0001F1F7"_s;
    QTest::newRow("empty") << QString() << QString();
    // There is no check for letters: the digit 1 is 0x31, and the same shift gives 0x1F1D6.
    QTest::newRow("other scalars shift too") << u"1"_s << u"\U0001F1D6"_s;
    // 0xFFFFF shifted by 0x1F1A5 is 0x11F1A4, above the last code point 0x10FFFF, so only the A
    // remains.
    QTest::newRow("out of range left out") << u"A\U000FFFFF"_s << u"\U0001F1E6"_s;
}

void TestString::flagEmoji()
{
    QFETCH(QString, text);
    QFETCH(QString, flag);
    QCOMPARE(String::flagEmoji(text), flag);
}

void TestString::localizedFallsBackWithoutTranslation()
{
    // With no translation to be found the key itself comes back, while localizedOr returns the
    // text given as its second argument.
    QCOMPARE(String::localized(u"settings.general"_s), u"settings.general"_s);
    QCOMPARE(String::localizedOr(u"settings.general"_s, u"General"_s), u"General"_s);
}

void TestString::base64RoundTripAndFallback_data()
{
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("text") << u"aGVsbG8gd29ybGQ="_s << u"hello world"_s;
    QTest::newRow("unicode") << u"Y2Fmw6kg8J+YgA=="_s << u"caf\u00E9 \U0001F600"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("not Base64") << u"hello world!"_s << u"hello world!"_s;
    // With its padding, aGk= would decode to "hi". Without it the input is not accepted as Base64
    // and comes back unchanged.
    QTest::newRow("unpadded") << u"aGk"_s << u"aGk"_s;
    // This is valid Base64 for the single byte 0xff, which is not UTF-8, so the input comes back
    // here too.
    QTest::newRow("not UTF-8") << u"/w=="_s << u"/w=="_s;
    QTest::newRow("outside the alphabet") << u"a\u00E9bc"_s << u"a\u00E9bc"_s;
}

void TestString::base64RoundTripAndFallback()
{
    QFETCH(QString, encoded);
    QFETCH(QString, decoded);
    QCOMPARE(String::base64Decoded(encoded), decoded);
    // Rows that fall back have equal columns and cannot be encoded back. The empty row has equal
    // columns as well but does round-trip, hence the second condition.
    if (decoded != encoded || encoded.isEmpty())
        QCOMPARE(String::base64Encoded(decoded), encoded);
}

void TestString::firstLetterCase()
{
    QCOMPARE(String::firstLetterCapitalized(u"hello World"_s), u"Hello World"_s);
    // The letter U+01C6 has both an uppercase form, U+01C4, and a titlecase form, U+01C5, and the
    // latter is expected.
    QCOMPARE(String::firstLetterCapitalized(u"\u01C6emal"_s), u"\u01C5emal"_s); // titlecase, not uppercase
    QCOMPARE(String::firstLetterCapitalized(QString()), QString());
    QCOMPARE(String::firstLetterLowercased(u"HELLO"_s), u"hELLO"_s);
    // The combining accent after the first letter must survive, and the X must keep its case.
    QCOMPARE(String::firstLetterLowercased(u"\u00C9\u0301X"_s), u"\u00E9\u0301X"_s);
    QCOMPARE(String::firstLetterLowercased(QString()), QString());
}

void TestString::searches()
{
    // The pattern may match anywhere in the text; it need not cover all of it.
    QVERIFY(String::matchesPattern(u"order 1234"_s, u"\\d{4}"_s));
    QVERIFY(!String::matchesPattern(u"order"_s, u"\\d"_s));
    // A pattern that does not compile counts as no match.
    QVERIFY(!String::matchesPattern(u"order"_s, u"(unclosed"_s));
    QVERIFY(String::containsIgnoringCase(u"Hello World"_s, u"WORLD"_s));
    // An empty search text is never found here, whereas QString::contains would report it as
    // found.
    QVERIFY(!String::containsIgnoringCase(u"Hello"_s, QString()));
    QVERIFY(String::containsAny(u"a cat"_s, {u"dog"_s, u"cat"_s}));
    QVERIFY(!String::containsAny(u"a cat"_s, {u"Cat"_s}));
    QVERIFY(!String::containsAny(u"a cat"_s, {}));
    QVERIFY(!String::containsAny(u"a cat"_s, {QString()}));
}

void TestString::characterFilters()
{
    // Empty text has no character that breaks the rule, so it passes.
    QVERIFY(String::isAlphanumeric(QString()));
    // Letters and digits of other scripts count, here an Arabic-Indic three, and so does a
    // combining accent.
    QVERIFY(String::isAlphanumeric(u"abc123\u00E9e\u0301\u0663"_s));
    QVERIFY(!String::isAlphanumeric(u"abc 123"_s));
    QVERIFY(!String::isAlphanumeric(u"a_b"_s));
    QCOMPARE(String::removingCharacters(u"(555) 123-4567"_s, u"() -"_s), u"5551234567"_s);
    // The emoji takes two UTF-16 units, and both must go without leaving half a pair behind.
    QCOMPARE(String::removingCharacters(u"a\U0001F600b"_s, u"\U0001F600"_s), u"ab"_s);
    QCOMPARE(String::keepingCharacters(u"+1 (555) 123"_s, [](char32_t c) { return QChar::isDigit(c); }), u"1555123"_s);
}

void TestString::boolValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("TRUE") << u"TRUE"_s << true;
    QTest::newRow("Yes") << u"Yes"_s << true;
    QTest::newRow("1") << u"1"_s << true;
    QTest::newRow("0") << u"0"_s << false;
    QTest::newRow("no") << u"no"_s << false;
    // Of the words for yes only the full one counts, and the next row shows that blanks are not
    // trimmed.
    QTest::newRow("y") << u"y"_s << false;
    QTest::newRow("leading space") << u" true"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestString::boolValue()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(String::boolValue(text), value);
}

void TestString::inserting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("result");
    // The separator goes between groups only, so eight characters in fours get one blank and none
    // at the end.
    QTest::newRow("groups of four") << u"12345678"_s << 4 << u"1234 5678"_s;
    QTest::newRow("uneven tail") << u"123456"_s << 4 << u"1234 56"_s;
    // A step of 0 leaves the text as it is, since there is no group size to cut by.
    QTest::newRow("step 0") << u"1234"_s << 0 << u"1234"_s;
    QTest::newRow("step 1") << u"abc"_s << 1 << u"a b c"_s;
    // The sign is ignored, so -2 groups like 2.
    QTest::newRow("negative step") << u"abcd"_s << -2 << u"ab cd"_s;
    // The joined pair is one character and takes one step; cutting inside it would split it into
    // two emoji.
    QTest::newRow("emoji count once") << u"\U0001F468\u200D\U0001F469xy"_s << 1 << u"\U0001F468\u200D\U0001F469 x y"_s;
    QTest::newRow("empty") << QString() << 3 << QString();
}

void TestString::inserting()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(QString, result);
    QCOMPARE(String::inserting(text, u" ", step), result);
}

QTEST_GUILESS_MAIN(TestString)
#include "TestString.moc"

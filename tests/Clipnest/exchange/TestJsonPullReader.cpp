// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/JsonPullReader.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Token = JsonPullReader::Token;
using Strings = JsonPullReader::Strings;

namespace
{

/// The document the reader's tokens describe, its strings read as `strings` asks, or none when the reader
/// found an error.
std::optional<nlohmann::json> value(JsonPullReader& reader, Token token, Strings strings)
{
    // The caller passes the token it has already read, since in an array it must look at each one
    // to see whether the list ends. Nested values are read by recursion, one call for each level.
    switch (token) {
    case Token::string:
        // The accessor must match the way the token was requested: wideText() after a request for
        // UTF-16, text() after one for UTF-8. Wide text is turned back into UTF-8 because that is
        // what the library's strings hold.
        return nlohmann::json(strings == Strings::utf16 ? reader.wideText().toUtf8().toStdString()
                                                        : std::string(reader.text()));
    // Numbers become doubles here, while the parser may store integers. The library compares
    // across number types, so 1.0 still equals 1.
    case Token::number:
        return nlohmann::json(reader.number());
    case Token::boolean:
        return nlohmann::json(reader.boolean());
    case Token::null:
        return nlohmann::json(nullptr);
    case Token::beginArray: {
        auto array = nlohmann::json::array();
        // An error, the end of input or a wrong closing bracket is not endArray; value() returns
        // nothing for it, which also ends this loop on damaged input.
        for (Token next = reader.next(strings); next != Token::endArray; next = reader.next(strings)) {
            auto element = value(reader, next, strings);
            if (!element)
                return std::nullopt;
            array.push_back(std::move(*element));
        }
        return array;
    }
    case Token::beginObject: {
        auto object = nlohmann::json::object();
        // Keys are requested without a string form and read through text(), whichever form the
        // values use.
        for (Token next = reader.next(); next != Token::endObject; next = reader.next()) {
            if (next != Token::key)
                return std::nullopt;
            // Copied before the next call, because reading the member moves the reader on to other
            // tokens.
            const std::string key(reader.text());
            auto member = value(reader, reader.next(strings), strings);
            if (!member)
                return std::nullopt;
            // A repeated key keeps its last value, as in the library's own parser, so both sides
            // agree on such documents.
            object[key] = std::move(*member);
        }
        return object;
    }
    // Errors, the end of input, and keys or closing brackets where a value should start all count
    // as no document.
    default:
        return std::nullopt;
    }
}

// Reads one value and then insists on the end, so "[] []" yields nothing although its first value
// is fine.
std::optional<nlohmann::json> document(JsonPullReader& reader, Strings strings = Strings::utf8)
{
    auto read = value(reader, reader.next(strings), strings);
    if (!read || reader.next() != Token::end)
        return std::nullopt;
    return read;
}

/// Reads `json` whole and in pieces of every size from one to five bytes, its strings as UTF-8 and as UTF-16,
/// and compares each reading with a standard parser's: the same verdict, and for a valid document the same values.
void compareWithAStandardParser(const QByteArray& json)
{
    const std::string bytes = json.toStdString();
    const bool valid = nlohmann::json::accept(bytes);
    // parse() throws on invalid input, so it is called only after accept() has agreed.
    const auto expected = valid ? std::optional(nlohmann::json::parse(bytes)) : std::nullopt;
    // The verify macros return from this lambda only, not from the function around it. That is why
    // the loops ask currentTestFailed() before they go on.
    const auto check = [&](JsonPullReader& reader, const char* how, Strings strings) {
        const auto read = document(reader, strings);
        // The message names what the reader did wrong: a valid document was rejected, or an
        // invalid one taken. The bytes are shown in hexadecimal since many inputs are not
        // printable.
        QVERIFY2(read.has_value() == valid,
                 qPrintable(u"%1 read as %2 %3: %4"_s.arg(
                     QLatin1StringView(how), strings == Strings::utf8 ? u"UTF-8"_s : u"UTF-16"_s,
                     QString::fromLatin1(json.toHex(' ')), valid ? u"rejected"_s : u"taken"_s)));
        // Past the check above, `read` holds a value exactly when the document is valid, so both
        // can be dereferenced here. For an invalid one the error position must lie within the
        // input, its end included.
        if (valid)
            QVERIFY2(*read == *expected, qPrintable(QString::fromStdString(read->dump() + " != " + expected->dump())));
        else
            QVERIFY(reader.errorOffset() >= 0 && reader.errorOffset() <= json.size());
    };
    for (const Strings strings : {Strings::utf8, Strings::utf16}) {
        JsonPullReader whole(json);
        check(whole, "whole", strings);
        for (qsizetype piece = 1; piece <= 5 && !QTest::currentTestFailed(); ++piece) {
            QBuffer buffer;
            buffer.setData(json);
            buffer.open(QIODevice::ReadOnly);
            // The budget equals the document's size, so it can't be the cause of a rejection here.
            JsonPullReader pieces(buffer, json.size(), piece);
            check(pieces, "in pieces", strings);
        }
    }
}

} // namespace

// Tests the pull reader by rebuilding whole documents from its tokens and comparing them with what
// nlohmann::json makes of the same bytes. The fixed rows cover known corner cases, the random
// damage covers combinations of them, and both go through the same comparison. The budget test
// stands apart: it checks which limit stopped the reader rather than what was read.
class TestJsonPullReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsAStandardParserDoes_data();
    void readsAsAStandardParserDoes();
    void damagedDocumentsAreReadAsAStandardParserDoes();
    void stopsAtItsBudget();
};

// The rows carry no verdict; whether a document is valid is asked of the standard parser at run
// time.
void TestJsonPullReader::readsAsAStandardParserDoes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("nested values") << QByteArray(R"( {"a":[1,-2.5e3,true,false,null,{},[]],"b":{"c":"d"}} )");
    // The text goes on after U+0000, so a reader that treated it as the end of the string would
    // lose the x.
    QTest::newRow("escapes") << QByteArray(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\u0000x"])");
    QTest::newRow("surrogate pair") << QByteArray(R"(["\ud83c\udf89"])");
    QTest::newRow("high surrogate alone") << QByteArray(R"(["\ud83c"])");
    QTest::newRow("high surrogate, then a letter") << QByteArray(R"(["\ud83cx"])");
    QTest::newRow("two high surrogates") << QByteArray(R"(["\ud83c\ud83c"])");
    QTest::newRow("low surrogate alone") << QByteArray(R"(["\udf89"])");
    QTest::newRow("short escape") << QByteArray(R"(["\u12"])");
    QTest::newRow("unknown escape") << QByteArray(R"(["\x"])");
    QTest::newRow("raw tab in a string") << QByteArray("[\"a\tb\"]");
    QTest::newRow("raw UTF-8 of every length")
        << QByteArray("[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89 long enough\"]");
    // C0 AF would be a slash spelt in two bytes; UTF-8 allows only the shortest form.
    QTest::newRow("overlong form") << QByteArray("[\"\xc0\xaf\"]");
    // These three bytes would encode U+D800, a surrogate, which UTF-8 forbids.
    QTest::newRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
    // This would be U+110000, the first value past the Unicode range.
    QTest::newRow("past U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]");
    QTest::newRow("continuation byte alone") << QByteArray("[\"ab\x80\"]");
    QTest::newRow("sequence cut short") << QByteArray("[\"\xe2\x82\"]");
    // The library skips a whole byte-order mark at the start and rejects a partial one; the reader
    // has to follow it in both.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[1]");
    QTest::newRow("half a byte-order mark") << QByteArray("\xef\xbb[1]");
    QTest::newRow("numbers") << QByteArray("[0,-0,1.5,1e3,1E+3,1e-3,123456789012345678901234567890]");
    QTest::newRow("leading zero") << QByteArray("[01]");
    QTest::newRow("bare minus") << QByteArray("[-]");
    QTest::newRow("dot without digits") << QByteArray("[1.]");
    QTest::newRow("exponent without digits") << QByteArray("[1e+]");
    QTest::newRow("plus sign") << QByteArray("[+1]");
    // Underflow gives zero and is accepted, while the overflowing numbers in the next rows are
    // errors.
    QTest::newRow("too small for a double") << QByteArray("[1e-400,-1e-400]");
    QTest::newRow("too large for a double") << QByteArray("[1e400]");
    QTest::newRow("too large and negative") << QByteArray("[-1e400]");
    QTest::newRow("trailing comma") << QByteArray("[1,]");
    QTest::newRow("missing colon") << QByteArray(R"({"a" 1})");
    QTest::newRow("key that is no string") << QByteArray("{1:2}");
    QTest::newRow("mismatched brackets") << QByteArray("[1}");
    QTest::newRow("two values") << QByteArray("[] []");
    QTest::newRow("unclosed") << QByteArray(R"({"a":[1)");
    QTest::newRow("unterminated string") << QByteArray(R"(["abc)");
    QTest::newRow("literal misspelt") << QByteArray("[nul]");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("only blanks") << QByteArray(" \n\t\r ");
    // value() calls itself once for each level, so this row needs 10'000 nested calls of the
    // helper too.
    QTest::newRow("deep nesting") << QByteArray(10'000, '[') + QByteArray(10'000, ']');
    // The escape and the two-byte character come only after 70'000 plain ones, so a long run has
    // to be joined correctly to decoded text.
    QTest::newRow("long string") << "[\"" + QByteArray(70'000, 'x') + "\\n\xc3\xa9\"]";
}

void TestJsonPullReader::readsAsAStandardParserDoes()
{
    QFETCH(QByteArray, json);
    compareWithAStandardParser(json);
}

void TestJsonPullReader::damagedDocumentsAreReadAsAStandardParserDoes()
{
    // Every kind of token, then the same document damaged at random: a byte changed, dropped, doubled or cut off.
    const QByteArray original =
        R"({"apps":[{"name":"Ed \"it\"\u00e9\ud83c\udf89","n":[-12.5e-3,0,true,false,null]}],)"
        "\"t\":\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89 a longer plain run of text\",\"e\":{}}";
    // Quotes, brackets, number and literal characters, blanks, control characters and UTF-8 lead
    // and continuation bytes: values likely to change how the neighbouring bytes are read.
    const QByteArray interesting = QByteArray("\"\\{}[],:0123456789.eE+-tfnu \t\n\x01\x7f\x80\xbf\xc3\xe2\xed\xf0\xff");
    // The fixed seed yields the same documents on each run, so a failure can be repeated. Adding
    // or reordering calls to the generator changes the documents that follow.
    QRandomGenerator random(7);
    compareWithAStandardParser(original);
    for (int round = 0; round < 2000 && !QTest::currentTestFailed(); ++round) {
        QByteArray damaged = original;
        // bounded(3) gives 0 to 2, hence one to three changes. The loop stops once the text is
        // empty, because there is no position left to pick.
        for (int change = 1 + random.bounded(3); change > 0 && !damaged.isEmpty(); --change) {
            const auto at = static_cast<qsizetype>(random.bounded(static_cast<int>(damaged.size())));
            const char byte = interesting.at(random.bounded(static_cast<int>(interesting.size())));
            switch (random.bounded(4)) {
            case 0:
                damaged[at] = byte;
                break;
            case 1:
                damaged.remove(at, 1);
                break;
            case 2:
                damaged.insert(at, byte);
                break;
            // Cutting at position 0 leaves an empty document, which is compared like the others.
            default:
                damaged.truncate(at);
            }
        }
        compareWithAStandardParser(damaged);
    }
}

// The document is 18 bytes long and the budgets are 17 and 18. One byte short, the closing brace
// is out of reach and the reading must fail; with the exact size it must succeed, end of input
// included.
void TestJsonPullReader::stopsAtItsBudget()
{
    const QByteArray json = R"({"a":"0123456789"})";
    for (const qint64 budget : {json.size() - 1, json.size()}) {
        QBuffer buffer;
        buffer.setData(json);
        buffer.open(QIODevice::ReadOnly);
        JsonPullReader reader(buffer, budget, 4);
        const bool whole = document(reader).has_value();
        QCOMPARE(whole, budget == json.size());
        // Running out of budget is reported apart from a failed read of the device, so a caller
        // can tell the two causes from each other.
        QCOMPARE(reader.overBudget(), !whole);
        QVERIFY(!reader.readFailed());
    }
}

QTEST_GUILESS_MAIN(TestJsonPullReader)
#include "TestJsonPullReader.moc"

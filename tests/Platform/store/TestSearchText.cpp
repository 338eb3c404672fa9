// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Platform/store/StoreConnection.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;
using namespace Platform;

namespace
{

/// The tokens of `text`, as the connection's tokenizer `name` gives them to FTS5.
QList<QByteArray> tokens(sqlite3* database, const char* name, const QByteArray& text, int flags)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "SELECT fts5(?1)", -1, &statement, nullptr);
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    void* user = nullptr;
    fts5_tokenizer tokenizer{};
    if (!api || api->xFindTokenizer(api, name, &user, &tokenizer) != SQLITE_OK)
        return {u"no tokenizer"_s.toUtf8()};
    Fts5Tokenizer* instance = nullptr;
    tokenizer.xCreate(user, nullptr, 0, &instance);
    QList<QByteArray> found;
    const auto collect = [](void* context, int, const char* token, int size, int, int) {
        static_cast<QList<QByteArray>*>(context)->append(QByteArray(token, size));
        return SQLITE_OK;
    };
    tokenizer.xTokenize(instance, &found, flags, text.constData(), static_cast<int>(text.size()), collect);
    tokenizer.xDelete(instance);
    return found;
}

/// `text` cut into characters, where a byte that begins no valid sequence is a character of its own.
QList<QByteArray> charactersOf(const QByteArray& text)
{
    QList<QByteArray> characters;
    for (qsizetype at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const qsizetype length = lead < 0x80                   ? 1
                                 : lead >= 0xf0 && lead < 0xf8 ? 4
                                 : lead >= 0xe0                ? 3
                                 : lead >= 0xc0                ? 2
                                                               : 0;
        bool whole = length > 0 && at + length <= text.size();
        for (qsizetype i = 1; whole && i < length; ++i)
            whole = (static_cast<unsigned char>(text[at + i]) & 0xc0) == 0x80;
        characters.append(text.mid(at, whole ? length : 1));
        at += whole ? length : 1;
    }
    return characters;
}

/// What the pair tokenizer's tokens are meant to be: an entry has each run of two characters once, in the order
/// they come; a query of two characters is that pair, and any other asks for none.
QList<QByteArray> expectedPairs(const QByteArray& text, bool document)
{
    const QList<QByteArray> characters = charactersOf(text);
    if (!document)
        return characters.size() == 2 ? QList<QByteArray>{text} : QList<QByteArray>{};
    QList<QByteArray> expected;
    for (qsizetype i = 0; i + 2 <= characters.size(); ++i)
        if (const QByteArray pair = characters[i] + characters[i + 1]; !expected.contains(pair))
            expected.append(pair);
    return expected;
}

/// What the trigram tokenizer's tokens are meant to be: each run of three characters, and the last two. An
/// entry keeps each once, in the order they come; a query keeps them all and asks for the pair only when it is
/// all there is.
QList<QByteArray> expectedTokens(const QByteArray& text, bool document)
{
    const QList<QByteArray> characters = charactersOf(text);
    QList<QByteArray> expected;
    const auto add = [&](const QByteArray& token) {
        if (!document || !expected.contains(token))
            expected.append(token);
    };
    for (qsizetype i = 0; i + 3 <= characters.size(); ++i)
        add(characters[i] + characters[i + 1] + characters[i + 2]);
    const qsizetype count = characters.size();
    if (document ? count >= 2 : count == 2)
        expected.append(characters[count - 2] + characters[count - 1]);
    return expected;
}

} // namespace

/// The text a search entry is made of: the `casefold` SQL function of a store connection.
class TestSearchText : public QObject
{
    Q_OBJECT

private slots:
    void casefoldMatchesUnicodeFolding_data();
    void casefoldMatchesUnicodeFolding();
    void tokensAreTheTrigramsPairsAndLastPair_data();
    void tokensAreTheTrigramsPairsAndLastPair();
};

void TestSearchText::casefoldMatchesUnicodeFolding_data()
{
    QTest::addColumn<QByteArray>("text");
    const QString combining = u"Cafe\u0301 E\u0301TE\u0301 n\u0303"_s;
    const QString lone = u"A"_s + QChar(0xd83d) + u"B"_s + QChar(0xde00) + u"c"_s;
    QByteArray everyAscii;
    for (int c = 0; c < 0x80; ++c)
        everyAscii += static_cast<char>(c);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("every ascii byte") << everyAscii + everyAscii.mid(3);
    QTest::newRow("ascii, mixed case") << "Hello, World! 123 [A-Z] {Zz}"_ba;
    QTest::newRow("ascii with a NUL") << QByteArray("Ab\0Cd", 5);
    QTest::newRow("greek") << u"ΟΔΥΣΣΕΥΣ Ὀδυσσεύς σς ΐ"_s.toUtf8();
    QTest::newRow("sharp s and dotted capital i") << u"STRAẞE straße İstanbul ǅ ﬁ"_s.toUtf8();
    QTest::newRow("emoji between ascii") << u"Go 👍🏽 Team 🇩🇪 DONE"_s.toUtf8();
    QTest::newRow("combining marks") << combining.toUtf8();
    QTest::newRow("lone surrogates") << lone.toUtf8();
    QTest::newRow("non-ascii at both ends") << u"Ärger MIT Öl"_s.toUtf8();
    QTest::newRow("truncated sequence before ascii") << "Ab\xe2\x82"
                                                        "Cd"_ba;
    QTest::newRow("stray continuation bytes") << "\x82\x82"
                                                 "X\xc3"_ba;
    QTest::newRow("overlong encoding") << "A\xc0\xaf"
                                          "B"_ba;
    QTest::newRow("long run past a piece") << QString(40'000, QChar(0x0100)).toUtf8();
    QTest::newRow("long mixed text") << (u"Zürich ΑΒΓ abc ß "_s.repeated(5'000)).toUtf8();
}

void TestSearchText::casefoldMatchesUnicodeFolding()
{
    QFETCH(QByteArray, text);
    TestDataFolder folder;
    auto connection = StoreConnection::open(QDir(Paths::dataDir()).filePath(u"fold.sqlite"_s));
    QVERIFY(connection);
    // Bound as a blob; the cast makes it the text it holds, byte for byte.
    SQLite::Statement asText((*connection)->database(), "SELECT casefold(CAST(? AS TEXT))");
    asText.bind(1, text.constData(), static_cast<int>(text.size()));
    QVERIFY(asText.executeStep());
    const SQLite::Column column = asText.getColumn(0);
    const QByteArray folded(static_cast<const char*>(column.getBlob()), column.getBytes());
    QCOMPARE(folded, QString::fromUtf8(text).toCaseFolded().toUtf8());
}

void TestSearchText::tokensAreTheTrigramsPairsAndLastPair_data()
{
    casefoldMatchesUnicodeFolding_data();
    QTest::newRow("two characters") << "ab"_ba;
    QTest::newRow("one character") << u"ß"_s.toUtf8();
    QTest::newRow("repeated trigrams") << "abcabcabcab"_ba;
    QTest::newRow("many different trigrams") << QByteArray::number(Q_UINT64_C(1234567890123456789)).repeated(300);
}

void TestSearchText::tokensAreTheTrigramsPairsAndLastPair()
{
    QFETCH(QByteArray, text);
    TestDataFolder folder;
    auto connection = StoreConnection::open(QDir(Paths::dataDir()).filePath(u"tokens.sqlite"_s));
    QVERIFY(connection);
    sqlite3* database = (*connection)->database().getHandle();
    const QByteArray folded = QString::fromUtf8(text).toCaseFolded().toUtf8();
    for (const QByteArray& given : {text, folded}) {
        QCOMPARE(tokens(database, "distinct_trigrams", given, FTS5_TOKENIZE_DOCUMENT), expectedTokens(given, true));
        QCOMPARE(tokens(database, "distinct_trigrams", given, FTS5_TOKENIZE_QUERY), expectedTokens(given, false));
        QCOMPARE(tokens(database, "distinct_pairs", given, FTS5_TOKENIZE_DOCUMENT), expectedPairs(given, true));
        QCOMPARE(tokens(database, "distinct_pairs", given, FTS5_TOKENIZE_QUERY), expectedPairs(given, false));
    }
}

QTEST_GUILESS_MAIN(TestSearchText)
#include "TestSearchText.moc"

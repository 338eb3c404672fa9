// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Platform/store/StoreConnection.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace Qt::Literals::StringLiterals;
using namespace Platform;

/// The text a search entry is made of: the `casefold` SQL function of a store connection.
class TestSearchText : public QObject
{
    Q_OBJECT

private slots:
    void casefoldMatchesUnicodeFolding_data();
    void casefoldMatchesUnicodeFolding();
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

QTEST_GUILESS_MAIN(TestSearchText)
#include "TestSearchText.moc"

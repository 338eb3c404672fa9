// SPDX-License-Identifier: GPL-3.0-or-later
#include "ArchiveWriter.h"

#include "Clipnest/exchange/KeyedArchive.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

using Entry = std::variant<QString, std::map<QString, std::variant<QString, int>>>;

// Wraps the bytes with their explicit length, since a binary archive contains zero bytes, and
// converts the UTF-16 result to a QString for comparison. No text stays distinct from a text that
// is empty.
std::optional<QString> read(const QByteArray& archive)
{
    const auto text = Clipnest::KeyedArchive::rootText({archive.constData(), static_cast<size_t>(archive.size())});
    return text ? std::optional(QString::fromStdU16String(*text)) : std::nullopt;
}

// A negative position counts from the end, so -1 is the last byte. That suits the trailer, which
// fills the last 32 bytes of a binary property list. The position must lie within the bytes.
QByteArray withByte(QByteArray bytes, qsizetype at, char value)
{
    bytes[at < 0 ? bytes.size() + at : at] = value;
    return bytes;
}

} // namespace

// Feeds keyed archives to the resolver and checks that it returns text only where the root leads
// to a string. Good archives come from ArchiveWriter; the malformed ones are mostly made from a
// good one by changing single bytes.
class TestKeyedArchive : public QObject
{
    Q_OBJECT

private slots:
    void resolvesOnlyStrings_data();
    void resolvesOnlyStrings();
};

void TestKeyedArchive::resolvesOnlyStrings_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("resolves");

    // Entries are numbered from 1, and the second argument picks the root; 0 stands for nil, as
    // the row "nil root" uses it.
    const QByteArray plain = ArchiveWriter::keyedArchive({u"hello"_s}, 1);
    QTest::newRow("string root") << plain << u"hello"_s << true;
    QTest::newRow("non-ASCII string root") << ArchiveWriter::keyedArchive({u"grüße ✓"_s}, 1) << u"grüße ✓"_s << true;
    // A binary property list keeps counts up to 14 in the marker byte itself. 300 is larger, so it
    // follows as a separate integer object.
    QTest::newRow("long string, counted by an integer")
        << ArchiveWriter::keyedArchive({QString(300, u'x')}, 1) << QString(300, u'x') << true;
    QTest::newRow("mutable string") << ArchiveWriter::keyedArchive({std::map<QString, std::variant<QString, int>>{
                                                                       {u"NS.string"_s, u"mutable"_s}}},
                                                                   1)
                                    << u"mutable"_s << true;
    // An int in a dictionary is a reference to another entry: NSString points at entry 2, which
    // holds the text.
    QTest::newRow("attributed string pointing at its text")
        << ArchiveWriter::keyedArchive(
               {Entry(std::map<QString, std::variant<QString, int>>{{u"NSString"_s, 2}}), Entry(u"attributed"_s)}, 1)
        << u"attributed"_s << true;
    QTest::newRow("nil root") << ArchiveWriter::keyedArchive({u"unused"_s}, 0) << QString() << false;
    QTest::newRow("root outside the objects") << ArchiveWriter::keyedArchive({u"x"_s}, 9) << QString() << false;
    QTest::newRow("dictionary without text")
        << ArchiveWriter::keyedArchive({std::map<QString, std::variant<QString, int>>{{u"NS.keys"_s, u"k"_s}}}, 1)
        << QString() << false;
    // Entry 1 points at entry 2 and that one back at 1. Following them must come to an end without
    // a text.
    QTest::newRow("cycle") << ArchiveWriter::keyedArchive(
                                  {Entry(std::map<QString, std::variant<QString, int>>{{u"NSString"_s, 2}}),
                                   Entry(std::map<QString, std::variant<QString, int>>{{u"NS.string"_s, 1}})},
                                  1)
                           << QString() << false;
    QTest::newRow("empty") << QByteArray() << QString() << false;
    QTest::newRow("not a property list") << QByteArray("bplist01").append(QByteArray(40, '\0')) << QString() << false;
    QTest::newRow("cut off") << plain.left(plain.size() - 5) << QString() << false;
    // The last eight bytes of the trailer hold the offset table's position, high byte first, so
    // this changes its lowest byte to 240.
    QTest::newRow("offset table past the end") << withByte(plain, -1, char(0xF0)) << QString() << false;
    // Nine bytes from the end is the lowest byte of the top object's index, set here to 127.
    QTest::newRow("top object past the count") << withByte(plain, -9, char(0x7F)) << QString() << false;
    QTest::newRow("reference size of zero") << withByte(plain, -25, 0) << QString() << false;
    QTest::newRow("offset size of nine") << withByte(plain, -26, 9) << QString() << false;
    // 0x55 marks an ASCII string of five characters. 0x5F announces a separate count instead, but
    // the next byte is the letter h, which is no integer marker.
    QTest::newRow("long count without its integer")
        << QByteArray(plain).replace("\x55hello", "\x5Fhello") << QString() << false;
}

void TestKeyedArchive::resolvesOnlyStrings()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, text);
    QFETCH(bool, resolves);
    const auto result = read(archive);
    // Whether there is a text is compared first, so the result is dereferenced only when it
    // exists. Rows that don't resolve leave their text column unused.
    QCOMPARE(result.has_value(), resolves);
    if (resolves)
        QCOMPARE(*result, text);
}

QTEST_GUILESS_MAIN(TestKeyedArchive)
#include "TestKeyedArchive.moc"

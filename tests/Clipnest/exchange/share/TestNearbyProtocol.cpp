// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/share/NearbyProtocol.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest::Nearby;

// Checks the format two peers exchange: how frames are cut out of a byte stream, how text, hello
// and announcement payloads are decoded, and how the pairing code is formed. No socket is
// involved; encoded or hand-built bytes go straight into a FrameReader or a decoder. Refusal shows
// as the malformed status in the reader and as an empty optional in the decoders. Where a slot has
// a _data partner, Qt Test runs it once per row, so the column names and types there must match
// its QFETCH lines.
class TestNearbyProtocol : public QObject
{
    Q_OBJECT

private slots:
    void framesSurviveAnySplit();
    void readerRefusesWhatItCannotCarry_data();
    void readerRefusesWhatItCannotCarry();
    void textMustBeUtf8_data();
    void textMustBeUtf8();
    void announcementsOfOthersAreIgnored_data();
    void announcementsOfOthersAreIgnored();
    void namesAreShownWithoutControls_data();
    void namesAreShownWithoutControls();
    void pairingCodeIsTheSameOnBothEnds();
};

void TestNearbyProtocol::framesSurviveAnySplit()
{
    // Three frames back to back, the last with an empty payload, so the reader must also deliver a
    // frame that is nothing but a header.
    const QByteArray stream = encode(Frame{FrameType::hello, encode(Hello{u"a-1"_s, u"desk"_s})}) +
                              encode(Frame{FrameType::text, u"héllo ✓"_s.toUtf8()}) +
                              encode(Frame{FrameType::accept, {}});
    // One byte at a time cuts through headers and multi-byte characters, three bytes fall out of
    // step with the five-byte header, and the full size delivers all frames in one append.
    for (qsizetype chunk : {qsizetype(1), qsizetype(3), stream.size()}) {
        FrameReader reader;
        QList<Frame> frames;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            reader.append(stream.mid(at, chunk));
            Frame frame;
            // One append can complete several frames while next() hands out one, so it is called
            // until it has no more.
            while (reader.next(frame) == FrameReader::Status::frame)
                frames.append(frame);
        }
        QCOMPARE(frames.size(), 3);
        QCOMPARE(decodeHello(frames.at(0).payload)->peerId, u"a-1"_s);
        QCOMPARE(decodeText(frames.at(1).payload), u"héllo ✓"_s);
        QCOMPARE(frames.at(2).type, FrameType::accept);
        QCOMPARE(reader.buffered(), 0);
    }
}

void TestNearbyProtocol::readerRefusesWhatItCannotCarry_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("takesText");
    // The status travels as an int, which needs no registration of the enum with the meta-type
    // system.
    QTest::addColumn<int>("status");
    // One type byte, then the length in four bytes, highest first: 258 becomes 00 00 01 02. No
    // body follows.
    const auto header = [](quint8 type, quint32 length) {
        QByteArray bytes(1, char(type));
        bytes.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
        return bytes;
    };
    // The length alone decides: the oversized body is never waited for.
    QTest::newRow("text over the cap") << header(4, maxTextBytes + 1) << true << int(FrameReader::Status::malformed);
    // The cap is inclusive: this length is accepted, and the reader waits for the body.
    QTest::newRow("text at the cap") << header(4, maxTextBytes) << true << int(FrameReader::Status::incomplete);
    QTest::newRow("control over its cap")
        << header(1, maxControlBytes + 1) << true << int(FrameReader::Status::malformed);
    // A single byte is enough to refuse, before any length has arrived.
    QTest::newRow("unknown type") << QByteArray("\x09", 1) << true << int(FrameReader::Status::malformed);
    QTest::newRow("type zero") << header(0, 0) << true << int(FrameReader::Status::malformed);
    // Two of the five header bytes, with a known type, so more may still come.
    QTest::newRow("half a header") << QByteArray("\x04\x00", 2) << true << int(FrameReader::Status::incomplete);
    // With text not yet allowed, a text frame is refused at one byte past the control cap.
    QTest::newRow("text before the peer is let in")
        << header(4, maxControlBytes + 1) << false << int(FrameReader::Status::malformed);
    // Control frames up to their cap must still pass in this state, or no hello could ever arrive.
    QTest::newRow("control frame before the peer is let in")
        << header(1, maxControlBytes) << false << int(FrameReader::Status::incomplete);
}

void TestNearbyProtocol::readerRefusesWhatItCannotCarry()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, takesText);
    QFETCH(int, status);
    FrameReader reader;
    // Set before the bytes go in, so that they are judged under the row's rule.
    reader.setTakesText(takesText);
    reader.append(bytes);
    Frame frame;
    QCOMPARE(int(reader.next(frame)), status);
}

void TestNearbyProtocol::textMustBeUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isText");
    QTest::newRow("ascii") << QByteArray("plain") << true;
    QTest::newRow("emoji and CJK") << u"👋 日本語"_s.toUtf8() << true;
    // Empty input is valid text: the result holds an empty string, which differs from no result.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("lone continuation byte") << QByteArray("a\x80z") << false;
    // The first two bytes of a three-byte character.
    QTest::newRow("cut in the middle of a character") << QByteArray("\xe2\x82") << false;
    // Two bytes that spell "/" (2F), which fits in one; UTF-8 allows only the shortest form.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
    // E9 opens a three-byte sequence in UTF-8, but the input ends there.
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << false;
}

void TestNearbyProtocol::textMustBeUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isText);
    QCOMPARE(decodeText(bytes).has_value(), isText);
}

void TestNearbyProtocol::announcementsOfOthersAreIgnored_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("isOurs");
    QTest::newRow("ours") << encode(Announcement{u"id-1"_s, u"desk"_s, 4000, false}) << true;
    // A goodbye decodes like any other announcement; its flag does not make it foreign.
    QTest::newRow("goodbye") << encode(Announcement{u"id-1"_s, u"desk"_s, 4000, true}) << true;
    QTest::newRow("other service") << QByteArray(R"({"service":"other","id":"x","name":"n","port":1})") << false;
    QTest::newRow("no id") << QByteArray(R"({"service":"clipnest","name":"n","port":1})") << false;
    // Above 65535. Cut down to 16 bits it would pass as port 4464, so the range must be checked
    // first.
    QTest::newRow("port out of range") << QByteArray(R"({"service":"clipnest","id":"x","port":70000})") << false;
    // The encoder writes such an id without complaint, so the refusal has to come from the
    // decoder.
    QTest::newRow("id with a slash, which would name a settings group")
        << encode(Announcement{u"a/b"_s, u"desk"_s, 4000, false}) << false;
    QTest::newRow("id with a control character") << encode(Announcement{u"id\x01"_s, u"desk"_s, 4000, false}) << false;
    QTest::newRow("not json") << QByteArray("\x01\x02garbage") << false;
    QTest::newRow("too large") << QByteArray(R"({"service":"clipnest","id":"x","port":1,"pad":")") +
                                      QByteArray(2000, 'a') + QByteArray(R"("})")
                               << false;
}

void TestNearbyProtocol::announcementsOfOthersAreIgnored()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, isOurs);
    QCOMPARE(decodeAnnouncement(datagram).has_value(), isOurs);
}

void TestNearbyProtocol::namesAreShownWithoutControls_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"Anna's desk"_s << u"Anna's desk"_s;
    // The _s literal keeps its full length, so the NUL inside it really reaches the encoder.
    QTest::newRow("NUL and newline") << u"desk\0\nroot"_s << u"deskroot"_s;
    // This character reverses the display order of what follows, so the name would read
    // differently from its actual letters.
    QTest::newRow("right-to-left override") << u"evil\u202Etxt.exe"_s << u"eviltxt.exe"_s;
    QTest::newRow("isolates and marks") << u"\u2067a\u2069\u200Fb\u061C"_s << u"ab"_s;
    QTest::newRow("line separator") << u"one\u2028two"_s << u"onetwo"_s;
    // Arabic letters stay: only invisible direction controls are dropped, not right-to-left script
    // itself.
    QTest::newRow("other scripts stay") << u"مكتب 日本"_s << u"مكتب 日本"_s;
}

void TestNearbyProtocol::namesAreShownWithoutControls()
{
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    // A name arrives by two routes, the announcement and the hello, and both must strip it alike.
    const auto announcement = decodeAnnouncement(encode(Announcement{u"id-1"_s, sent, 4000, false}));
    QVERIFY(announcement);
    QCOMPARE(announcement->displayName, shown);
    const auto hello = decodeHello(encode(Hello{u"id-1"_s, sent}));
    QVERIFY(hello);
    QCOMPARE(hello->displayName, shown);
}

void TestNearbyProtocol::pairingCodeIsTheSameOnBothEnds()
{
    const QByteArray mine(32, 'a'), theirs(32, 'b'), intruder(32, 'c');
    const QString code = pairingCode(mine, theirs);
    // Each end passes its own value first, so the order must not change the code.
    QCOMPARE(code, pairingCode(theirs, mine));
    QVERIFY(QRegularExpression(u"^\\d{3} \\d{3}$"_s).match(code).hasMatch());
    // Six digits can coincide for different inputs, but these are fixed, so the outcome is the
    // same on every run.
    QVERIFY(code != pairingCode(mine, intruder));
}

QTEST_MAIN(TestNearbyProtocol)
#include "TestNearbyProtocol.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Crypto.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace Crypto = Toolcrate::Crypto;

// Checks the encryption and digest helpers in Crypto. Encrypting returns a box that carries its
// nonce and tag along with the ciphertext, so decrypting needs only the box and the key. The tests
// open boxes with the right key, then with altered bytes or another key, and expect an error value
// in place of plaintext. Digests are compared with known values as upper-case hex text.
class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void sealsWithAFreshNonceEachTime_data();
    void sealsWithAFreshNonceEachTime();
    void refusesUnusableKeys();
    void usesOnlyTheFirst32KeyBytes();
    void tamperedOrForeignBoxesAreErrors_data();
    void tamperedOrForeignBoxesAreErrors();
    void writesKnownDigests_data();
    void writesKnownDigests();
};

void TestCrypto::sealsWithAFreshNonceEachTime_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("plaintext");
    // The number of key characters selects the variant: 16, 24 and 32 characters for the three
    // rows.
    QTest::newRow("AES-128") << u"0123456789abcdef"_s << QByteArray("secret clip");
    QTest::newRow("AES-192") << u"0123456789abcdef01234567"_s << QByteArray("secret clip");
    // An empty plaintext still gives a box, made of nothing but nonce and tag.
    QTest::newRow("AES-256, empty input") << u"0123456789abcdef0123456789abcdef"_s << QByteArray();
}

void TestCrypto::sealsWithAFreshNonceEachTime()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, plaintext);
    const auto first = Crypto::encrypt(plaintext, key);
    const auto second = Crypto::encrypt(plaintext, key);
    QVERIFY(first && second);
    // Equal input must give different boxes, since a repeated nonce under one key would undermine
    // the encryption.
    QVERIFY(*first != *second);
    // Nonce and tag add 28 bytes, so the 11 bytes of "secret clip" give a box of 39.
    QCOMPARE(first->size(), plaintext.size() + 28);
    QCOMPARE(Crypto::decrypt(*first, key).value(), plaintext);
    QCOMPARE(Crypto::decrypt(*second, key).value(), plaintext);
}

void TestCrypto::refusesUnusableKeys()
{
    // Ten characters match none of the accepted key lengths; the key is neither padded nor
    // stretched.
    const auto sealed = Crypto::encrypt("data", u"tenletters"_s);
    QVERIFY(!sealed);
    QCOMPARE(sealed.error(), Crypto::Error::unusableKey);
    // At 40 bytes the input is long enough to be a box, so the error comes from the key and not
    // from the length.
    const auto opened = Crypto::decrypt(QByteArray(40, 'x'), u"tenletters"_s);
    QVERIFY(!opened);
    QCOMPARE(opened.error(), Crypto::Error::unusableKey);
}

void TestCrypto::usesOnlyTheFirst32KeyBytes()
{
    // The key has 40 characters, and the last 8 have no effect: the first 32 alone open the box
    // below.
    const QString longKey = u"0123456789abcdef0123456789abcdefEXTRA123"_s;
    const auto sealed = Crypto::encrypt("data", longKey);
    QVERIFY(sealed);
    QCOMPARE(Crypto::decrypt(*sealed, longKey.left(32)).value(), QByteArray("data"));
}

void TestCrypto::tamperedOrForeignBoxesAreErrors_data()
{
    QTest::addColumn<int>("flippedByte"); // -1: none
    QTest::addColumn<QString>("openingKey");
    QTest::addColumn<int>("truncateTo"); // -1: keep
    // The error is carried as an int, so the enum need not be registered as a column type.
    QTest::addColumn<int>("error");
    const QString key = u"0123456789abcdef"_s;
    // The sealed text has 12 bytes, so the box has 40. Bytes 0, 14 and 30 fall in the nonce, the
    // ciphertext and the tag.
    QTest::newRow("one ciphertext byte changed") << 14 << key << -1 << int(Crypto::Error::authenticationFailed);
    QTest::newRow("nonce changed") << 0 << key << -1 << int(Crypto::Error::authenticationFailed);
    QTest::newRow("tag changed") << 30 << key << -1 << int(Crypto::Error::authenticationFailed);
    QTest::newRow("wrong key") << -1 << u"fedcba9876543210"_s << -1 << int(Crypto::Error::authenticationFailed);
    // One byte less than the 28 that nonce and tag take, so the input is refused as no box at all.
    QTest::newRow("shorter than nonce and tag") << -1 << key << 27 << int(Crypto::Error::notSealed);
}

void TestCrypto::tamperedOrForeignBoxesAreErrors()
{
    QFETCH(int, flippedByte);
    QFETCH(QString, openingKey);
    QFETCH(int, truncateTo);
    QFETCH(int, error);
    QByteArray sealed = Crypto::encrypt("private text", u"0123456789abcdef"_s).value();
    if (flippedByte >= 0)
        sealed[flippedByte] = char(sealed[flippedByte] ^ 0x01);
    if (truncateTo >= 0)
        sealed.truncate(truncateTo);
    const auto opened = Crypto::decrypt(sealed, openingKey);
    QVERIFY2(!opened, "altered bytes were handed back as plaintext");
    QCOMPARE(int(opened.error()), error);
}

void TestCrypto::writesKnownDigests_data()
{
    QTest::addColumn<QString>("digest");
    QTest::addColumn<QString>("expected");
    QTest::newRow("md5 of nothing") << Crypto::md5({}) << u"D41D8CD98F00B204E9800998ECF8427E"_s;
    // The digests are computed while the rows are built; the test itself only compares the two
    // texts.
    QTest::newRow("sha1 of abc") << Crypto::sha1("abc") << u"A9993E364706816ABA3E25717850C26C9CD0D89D"_s;
    QTest::newRow("sha256 of abc") << Crypto::sha256("abc")
                                   << u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"_s;
    QTest::newRow("sha384 of abc")
        << Crypto::sha384("abc")
        << u"CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7"_s;
    QTest::newRow("sha512 of abc")
        << Crypto::sha512("abc")
        << u"DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"_s;
    // The byte 0A shows that a leading zero is kept and that letters are upper case.
    QTest::newRow("hex text of the bytes themselves") << Crypto::hexText("\x0a\xff") << u"0AFF"_s;
}

void TestCrypto::writesKnownDigests()
{
    QFETCH(QString, digest);
    QFETCH(QString, expected);
    QCOMPARE(digest, expected);
}

QTEST_GUILESS_MAIN(TestCrypto)
#include "TestCrypto.moc"

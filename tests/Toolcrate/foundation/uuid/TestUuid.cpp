// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Uuid.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Checks the text form of a UUID in both directions: a random one must survive writing and
// reading, and texts in any other shape must be refused.
class TestUuid : public QObject
{
    Q_OBJECT

private slots:
    void rawValueReadsBack();
    void refusesOtherTexts_data();
    void refusesOtherTexts();
};

void TestUuid::rawValueReadsBack()
{
    const QUuid uuid = QUuid::createUuid();
    const QString raw = Toolcrate::Uuid::rawValue(uuid);
    // 32 hex digits and 4 hyphens make 36 characters, which leaves no room for braces.
    QCOMPARE(raw.size(), 36);
    QCOMPARE(raw, raw.toUpper());
    QCOMPARE(Toolcrate::Uuid::fromRawValue(raw), uuid);
    // Writing yields upper case, but reading takes either case.
    QCOMPARE(Toolcrate::Uuid::fromRawValue(raw.toLower()), uuid);
}

void TestUuid::refusesOtherTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("braces") << u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;
    QTest::newRow("no hyphens") << u"6F9619FF8B86D011B42D00C04FC964FF"_s;
    QTest::newRow("a letter beyond F") << u"6F9619FF-8B86-D011-B42D-00C04FC964FG"_s;
    // Length and digits are those of a valid text; only the first hyphen sits one place early, so
    // counting characters isn't enough.
    QTest::newRow("hyphen out of place") << u"6F9619F-F8B86-D011-B42D-00C04FC964FF"_s;
    QTest::newRow("a word") << u"not a uuid"_s;
}

void TestUuid::refusesOtherTexts()
{
    QFETCH(QString, text);
    // Refusal is an empty optional, not a null QUuid, which would itself be a value.
    QCOMPARE(Toolcrate::Uuid::fromRawValue(text), std::nullopt);
}

QTEST_GUILESS_MAIN(TestUuid)
#include "TestUuid.moc"

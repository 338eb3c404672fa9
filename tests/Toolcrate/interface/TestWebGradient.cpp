// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/WebGradient.h"

#include <QImage>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::WebGradient;

// Checks the gradient table, its JSON form and the Qt gradients built from it. A gradient is a
// case value from which name, colours and locations are looked up, and encoding writes just the
// case name. Decoding gives either a gradient or an error text, and the data table covers both
// outcomes. The last test renders the view and reads pixels near both ends.
class TestWebGradient : public QObject
{
    Q_OBJECT

private slots:
    void listsEveryCaseInOrder();
    void roundTripsEveryCase();
    void decodesOnlyOneCaseName_data();
    void decodesOnlyOneCaseName();
    void buildsGradientsFromTheTable();
    void paintsItsGradient();
};

void TestWebGradient::listsEveryCaseInOrder()
{
    const QList<WebGradient>& cases = WebGradient::allCases();
    QCOMPARE(cases.size(), 26);
    QCOMPARE(cases.first(), WebGradient(WebGradient::Case::warmFlame));
    QCOMPARE(cases.last(), WebGradient(WebGradient::Case::saintPetersburg));
    // NewLife has no space while Warm Flame has one, so a display name cannot be worked out from
    // the case name by a spacing rule.
    QCOMPARE(WebGradient(WebGradient::Case::newLife).name(), u"NewLife"_s);
    QCOMPARE(WebGradient(WebGradient::Case::warmFlame).name(), u"Warm Flame"_s);
    for (const WebGradient gradient : cases) {
        QCOMPARE(gradient.colors().size() >= 2, true);
        // An empty location list is allowed. Otherwise there must be one location per colour,
        // since makeStops() pairs the two lists.
        QVERIFY(gradient.locations().isEmpty() || gradient.locations().size() == gradient.colors().size());
    }
}

void TestWebGradient::roundTripsEveryCase()
{
    for (const WebGradient gradient : WebGradient::allCases()) {
        // The value goes through JSON text and back, so the test covers what is really stored and
        // not just the object in memory.
        const QByteArray json = QJsonDocument(gradient.encoded()).toJson(QJsonDocument::Compact);
        QCOMPARE(WebGradient::decoded(QJsonDocument::fromJson(json).object()).value(), gradient);
    }
    // The stored form is an object whose single key is the case name and whose value is an empty
    // object. Renaming a case would make saved data unreadable.
    QCOMPARE(QJsonDocument(WebGradient(WebGradient::Case::nightFade).encoded()).toJson(QJsonDocument::Compact),
             QByteArray(R"({"nightFade":{}})"));
}

void TestWebGradient::decodesOnlyOneCaseName_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("caseName"); // empty: fails
    QTest::addColumn<QString>("error");
    const QString count = u"Invalid number of keys found, expected one."_s;
    QTest::newRow("one case") << QByteArray(R"({"warmFlame":{}})") << u"warmFlame"_s << QString();
    // Only known case names count as keys: warmFlame makes one and extra adds none, so this
    // decodes. WarmFlame below makes none and gets the count error.
    QTest::newRow("extra members are ignored")
        << QByteArray(R"({"warmFlame":{},"extra":1})") << u"warmFlame"_s << QString();
    QTest::newRow("empty object") << QByteArray("{}") << QString() << count;
    QTest::newRow("two cases") << QByteArray(R"({"warmFlame":{},"nightFade":{}})") << QString() << count;
    QTest::newRow("names are case-sensitive") << QByteArray(R"({"WarmFlame":{}})") << QString() << count;
    // The number of keys is right here, so decoding goes on to the value and fails with an error
    // that names the key.
    QTest::newRow("the case holds no object")
        << QByteArray(R"({"warmFlame":1})") << QString() << u"Expected an object for the key warmFlame"_s;
}

void TestWebGradient::decodesOnlyOneCaseName()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, caseName);
    QFETCH(QString, error);
    const auto decoded = WebGradient::decoded(QJsonDocument::fromJson(json).object());
    if (caseName.isEmpty()) {
        QVERIFY(!decoded);
        QCOMPARE(decoded.error(), error);
    } else {
        QCOMPARE(decoded.value().caseName(), caseName);
    }
}

void TestWebGradient::buildsGradientsFromTheTable()
{
    const QLinearGradient sunny = WebGradient(WebGradient::Case::sunnyMorning).linearGradient();
    QCOMPARE(sunny.start(), QPointF(0, 0));
    // The points are fractions of the painted area, not pixels: the line ends at the full width
    // and three quarters of the height.
    QCOMPARE(sunny.finalStop(), QPointF(1.0, 0.75));
    QCOMPARE(sunny.stops().size(), 2);
    QCOMPARE(sunny.stops().first(), (QGradientStop{0.0, QColor(0xf6, 0xd3, 0x65)}));
    QCOMPARE(sunny.stops().last(), (QGradientStop{1.0, QColor(0xfd, 0xa0, 0x85)}));

    const WebGradient young(WebGradient::Case::youngPassion);
    // The first two stops both lie at 0.0 and both must survive. Merging stops by position would
    // leave 5 instead of 6.
    const QGradientStops stops = WebGradient::makeStops(young.colors(), young.locations());
    QCOMPARE(stops.size(), 6);
    QCOMPARE(stops.at(0).first, 0.0);
    QCOMPARE(stops.at(1).first, 0.0);

    // Three colours meet two locations, so the shorter list decides and the third colour is
    // dropped.
    QCOMPARE(WebGradient::makeStops({u"000000"_s, u"ffffff"_s, u"ff0000"_s}, {0.0, 1.0}).size(), 2);
    // With 9 as the first argument the line runs straight across at half height, and an empty
    // location list is accepted.
    const QLinearGradient beyond = WebGradient::makeLinearGradient(9, {u"000000"_s, u"ffffff"_s}, {});
    QCOMPARE(beyond.start(), QPointF(0, 0.5));
    QCOMPARE(beyond.finalStop(), QPointF(1, 0.5));
}

void TestWebGradient::paintsItsGradient()
{
    Toolcrate::WebGradientView view(WebGradient::Case::malibuBeach);
    view.resize(100, 10);
    const QImage image = view.grab().toImage();
    // From 4facfe at the leading edge to 00f2fe at the trailing one.
    QVERIFY(qAbs(image.pixelColor(0, 5).red() - 0x4f) <= 4);
    // Red falls from 79 to 0 over 100 pixels. The centre of the last pixel lies at 0.995, which
    // leaves about 0.4, well within the tolerance of 4.
    QVERIFY(image.pixelColor(99, 5).red() <= 4);
    QVERIFY(qAbs(image.pixelColor(99, 5).green() - 0xf2) <= 4);
}

QTEST_MAIN(TestWebGradient)
#include "TestWebGradient.moc"

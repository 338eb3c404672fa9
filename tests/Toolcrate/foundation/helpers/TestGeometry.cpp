// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Bundle.h"
#include "Toolcrate/foundation/Geometry.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Bundle;
namespace Geometry = Toolcrate::Geometry;

// Checks two separate helpers: the reading of an application's name and version, and small
// calculations on points, sizes, rectangles and colours. Bundle is built either from a given map
// or from the running program. The geometry tests hold equality and hash together, so that values
// which compare equal can serve as one key. Names and lightness run as tables, each row going
// through a single check.
class TestGeometry : public QObject
{
    Q_OBJECT

private slots:
    void readsBundleNames_data();
    void readsBundleNames();
    void readsTheRunningProgram();
    void hashesEqualValuesAlike();
    void scalesRectanglesFromTheOrigin();
    void testsLightness_data();
    void testsLightness();
};

void TestGeometry::readsBundleNames_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<std::optional<QString>>("name");
    QTest::newRow("display name first") << QVariantMap{{u"CFBundleDisplayName"_s, u"Shown"_s},
                                                       {u"CFBundleName"_s, u"Plain"_s}}
                                        << std::optional<QString>(u"Shown"_s);
    QTest::newRow("name without display name")
        << QVariantMap{{u"CFBundleName"_s, u"Plain"_s}} << std::optional<QString>(u"Plain"_s);
    // The number 3 is not turned into the text "3"; the search goes on to the plain name.
    QTest::newRow("a display name that is no text is missing")
        << QVariantMap{{u"CFBundleDisplayName"_s, 3}, {u"CFBundleName"_s, u"Plain"_s}}
        << std::optional<QString>(u"Plain"_s);
    // The result is an absent name, which is not the same as an empty one.
    QTest::newRow("neither") << QVariantMap{} << std::optional<QString>();
}

void TestGeometry::readsBundleNames()
{
    QFETCH(QVariantMap, info);
    QFETCH(std::optional<QString>, name);
    QCOMPARE(Bundle(info).appName(), name);
    // No row supplies a build number, so each one also checks that it is reported as absent.
    QCOMPARE(Bundle(info).buildNumber(), std::nullopt);
}

void TestGeometry::readsTheRunningProgram()
{
    // Both values are global to the process and must be set before the bundle is asked for.
    QCoreApplication::setApplicationName(u"Clipnest"_s);
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    const Bundle bundle = Bundle::main();
    QCOMPARE(bundle.appName(), std::optional<QString>(u"Clipnest"_s));
    QCOMPARE(bundle.appVersion(), std::optional<QString>(u"1.2.3"_s));
}

void TestGeometry::hashesEqualValuesAlike()
{
    // 0.0 and -0.0 compare equal but differ in their bits.
    QVERIFY(Geometry::isEqual(QSizeF(0, 1), QSizeF(-0.0, 1)));
    // A hash taken straight from the bits would differ here and break the rule that equal values
    // hash alike.
    QCOMPARE(Geometry::hash(QSizeF(0, 1)), Geometry::hash(QSizeF(-0.0, 1)));
    QCOMPARE(Geometry::hash(QPointF(-0.0, 2)), Geometry::hash(QPointF(0, 2)));
    // Exact, unlike Qt's fuzzy comparison.
    QVERIFY(!Geometry::isEqual(QPointF(1, 1), QPointF(1 + 1e-13, 1)));
    // The hash depends on which coordinate holds which number, so swapped points do not fall
    // together.
    QVERIFY(Geometry::hash(QPointF(1, 2)) != Geometry::hash(QPointF(2, 1)));
}

void TestGeometry::scalesRectanglesFromTheOrigin()
{
    // The corner moves as well as the size: (1, 2) becomes (2, 4), and 3 by 4 becomes 6 by 8.
    QCOMPARE(Geometry::scaled(QRectF(1, 2, 3, 4), 2), QRectF(2, 4, 6, 8));
    QCOMPARE(Geometry::square(5), QSizeF(5, 5));
}

void TestGeometry::testsLightness_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<float>("threshold");
    QTest::addColumn<bool>("isLight");
    QTest::newRow("white") << QColor(Qt::white) << 0.5f << true;
    QTest::newRow("black") << QColor(Qt::black) << 0.5f << false;
    // White has a brightness of 1, and the colour must be strictly above the threshold to count as
    // light.
    QTest::newRow("brightness equal to the threshold") << QColor(Qt::white) << 1.0f << false;
    // Full green alone passes 0.5, while full blue in the next row does not, so the channels
    // cannot be weighted equally.
    QTest::newRow("green weighs most") << QColor(0, 255, 0) << 0.5f << true;
    QTest::newRow("blue weighs least") << QColor(0, 0, 255) << 0.5f << false;
    // A default QColor is invalid and has zero in its colour channels, so it is not light even at
    // threshold 0.
    QTest::newRow("no colour") << QColor() << 0.0f << false;
}

void TestGeometry::testsLightness()
{
    QFETCH(QColor, color);
    QFETCH(float, threshold);
    QFETCH(bool, isLight);
    QCOMPARE(Geometry::isLight(color, threshold), isLight);
}

QTEST_GUILESS_MAIN(TestGeometry)
#include "TestGeometry.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Symbol.h"

#include <QApplication>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Symbol = Toolcrate::Symbol;

class TestSymbol : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aSymbolTheThemeLacksIsTheStylesIcon_data();
    void aSymbolTheThemeLacksIsTheStylesIcon();

private:
    QTemporaryDir m_noIcons;
};

void TestSymbol::initTestCase()
{
    // No theme holds any name, so every symbol falls back to the style or to drawing.
    QIcon::setThemeSearchPaths({m_noIcons.path()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(u"clipnest-test-no-theme"_s);
}

void TestSymbol::aSymbolTheThemeLacksIsTheStylesIcon_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStyle::StandardPixmap>("standard");
    QTest::newRow("trash") << u"trash"_s << QStyle::SP_TrashIcon;
    QTest::newRow("xmark") << u"xmark"_s << QStyle::SP_DialogCloseButton;
    QTest::newRow("unknown name") << u"no.such.symbol"_s << QStyle::SP_FileIcon;
}

void TestSymbol::aSymbolTheThemeLacksIsTheStylesIcon()
{
    QFETCH(QString, symbol);
    QFETCH(QStyle::StandardPixmap, standard);
    const QIcon expected = QApplication::style()->standardIcon(standard);
    QIcon icon = Symbol::icon(symbol);
    // The style's pictures are made on the first look and are the same as asking the style at once.
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(), expected.availableSizes());
    QCOMPARE(icon.pixmap(32).toImage(), expected.pixmap(32).toImage());
    for (const qreal scale : {1.5, 2.0})
        QCOMPARE(icon.pixmap(QSize(16, 16), scale).toImage(), expected.pixmap(QSize(16, 16), scale).toImage());

    // A copy that is changed keeps what it had.
    QIcon copy = icon;
    QPixmap extra(20, 20);
    extra.fill(Qt::red);
    copy.addPixmap(extra);
    QVERIFY(copy.availableSizes().contains(QSize(20, 20)));
    QVERIFY(!icon.availableSizes().contains(QSize(20, 20)));
    QCOMPARE(copy.pixmap(32).toImage(), expected.pixmap(32).toImage());
}

QTEST_MAIN(TestSymbol)
#include "TestSymbol.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Symbol.h"
#include "support/IconThemeFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPalette>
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
    void symbolicIconsTakeTheTextColour();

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

void TestSymbol::symbolicIconsTakeTheTextColour()
{
    // A theme whose symbolic icon comes in the pale grey that desktops recolour.
    IconThemeFolder themes(u"pale"_s, 16, u"actions"_s);
    QVERIFY(themes.isValid());
    QImage pale(16, 16, QImage::Format_ARGB32);
    pale.fill(Qt::transparent);
    for (int x = 3; x < 13; ++x)
        pale.setPixelColor(x, 8, QColor(0xbe, 0xbe, 0xbe));
    // A part in the theme's own accent, as a close mark's red circle.
    const QColor accent(0xda, 0x44, 0x53);
    pale.setPixelColor(8, 4, accent);
    QVERIFY(themes.add(u"view-more-horizontal-symbolic"_s, pale));
    themes.makeCurrent();

    for (const QColor text : {QColor(Qt::black), QColor(0xec, 0xec, 0xee)}) {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        const QImage drawn = Symbol::icon(u"ellipsis").pixmap(16).toImage();
        QCOMPARE(drawn.pixelColor(8, 8).rgb(), text.rgb());
        QCOMPARE(drawn.pixelColor(8, 2).alpha(), 0); // what is clear stays clear
        QCOMPARE(drawn.pixelColor(8, 4).rgb(), accent.rgb());
    }

    QApplication::setPalette(QPalette());
}

QTEST_MAIN(TestSymbol)
#include "TestSymbol.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/Folder.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Checks how the icon name stored for a collection becomes a picture. Folder::symbol() turns the
// names it maps into symbols and passes other text unchanged; FolderIconView::drawnSymbol() then
// puts folder.fill in place of what is not offered. So coffee becomes cup.and.saucer.fill, while
// Coffee passes the first step as it is and is drawn as a folder. Folder::iconSymbols() is the
// list of offered symbols, whose order, uniqueness and drawn shapes are checked too.
class TestCollectionIcons : public QObject
{
    Q_OBJECT

private slots:
    void storedNamesMapToSymbols_data();
    void storedNamesMapToSymbols();
    void offeredSymbolsKeepTheirOrder();
    void unknownSymbolsDrawTheFolder_data();
    void unknownSymbolsDrawTheFolder();
    void offeredSymbolsDrawAShape();
};

void TestCollectionIcons::storedNamesMapToSymbols_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("coffee") << u"coffee"_s << u"cup.and.saucer.fill"_s;
    QTest::newRow("beer, same cup") << u"beer"_s << u"cup.and.saucer.fill"_s;
    // The lookup is exact: a capital letter or a leading space makes a name unknown, and it comes
    // back untouched rather than corrected.
    QTest::newRow("case counts") << u"Coffee"_s << u"Coffee"_s;
    QTest::newRow("nothing trimmed") << u" coffee"_s << u" coffee"_s;
    QTest::newRow("an offered symbol passes") << u"folder.fill"_s << u"folder.fill"_s;
    // An empty name stays empty at this step. The folder takes its place only in drawnSymbol().
    QTest::newRow("the empty name passes") << QString() << QString();
    // Several stored names may share a symbol, so the stored name cannot be worked out again from
    // the symbol.
    QTest::newRow("three of one symbol: dog") << u"dog"_s << u"pawprint"_s;
    QTest::newRow("three of one symbol: paw") << u"paw"_s << u"pawprint"_s;
    // The stored name medal gives star.fill although medal.fill is itself offered, at index 70 of
    // the list.
    QTest::newRow("medal is a star") << u"medal"_s << u"star.fill"_s;
    QTest::newRow("tree is a leaf") << u"tree"_s << u"leaf.fill"_s;
    QTest::newRow("four circles") << u"pizza-slice"_s << u"circle.fill"_s;
    QTest::newRow("wallet") << u"wallet"_s << u"creditcard.fill"_s;
    QTest::newRow("times") << u"times"_s << u"xmark.circle.fill"_s;
    QTest::newRow("spider") << u"spider"_s << u"ant"_s;
    QTest::newRow("the newer systems' dove") << u"dove"_s << u"bird"_s;
    QTest::newRow("kiwi-bird") << u"kiwi-bird"_s << u"bird"_s;
    QTest::newRow("apple-alt") << u"apple-alt"_s << u"apple.logo"_s;
    QTest::newRow("eraser") << u"eraser"_s << u"eraser"_s;
    QTest::newRow("smile") << u"smile"_s << u"face.smiling.inverse"_s;
    QTest::newRow("laugh") << u"laugh"_s << u"face.smiling.inverse"_s;
}

void TestCollectionIcons::storedNamesMapToSymbols()
{
    QFETCH(QString, stored);
    QFETCH(QString, symbol);
    QCOMPARE(Folder::symbol(stored), symbol);
}

void TestCollectionIcons::offeredSymbolsKeepTheirOrder()
{
    // Bound by reference and not copied, because the address is compared below.
    const QStringList& symbols = Folder::iconSymbols();
    // The size and the positions checked after it pin the order: a symbol inserted near the front
    // would shift every later index and change the size to 75.
    QCOMPARE(symbols.size(), 74);
    QCOMPARE(symbols.first(), u"archivebox.fill"_s);
    QCOMPARE(symbols.at(24), u"pc"_s);
    QCOMPARE(symbols.at(64), u"airplane"_s);
    QCOMPARE(symbols.at(65), u"pin.fill"_s);
    QCOMPARE(symbols.at(70), u"medal.fill"_s);
    QCOMPARE(symbols.last(), u"cat.fill"_s);
    // The set drops duplicates, so the sizes agree only if no symbol is listed twice.
    QCOMPARE(QSet<QString>(symbols.begin(), symbols.end()).size(), symbols.size());
    // The same list for every caller.
    QCOMPARE(&Folder::iconSymbols(), &symbols);
    // Every offered symbol is its own stored name.
    for (const QString& symbol : symbols)
        QCOMPARE(Folder::symbol(symbol), symbol);
}

void TestCollectionIcons::unknownSymbolsDrawTheFolder_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("offered") << u"star.fill"_s << u"star.fill"_s;
    QTest::newRow("legacy name unmapped") << u"Coffee"_s << u"folder.fill"_s;
    // Text that would name a file, a resource or a theme icon elsewhere counts here as a symbol
    // that is not offered, so it gets the folder.
    QTest::newRow("a path") << u"../../../../usr/share/icons/hicolor/48x48/apps/xterm-color"_s << u"folder.fill"_s;
    QTest::newRow("an absolute file") << u"/usr/share/pixmaps/debian-logo.png"_s << u"folder.fill"_s;
    QTest::newRow("a resource") << u":/images/nothing.svg"_s << u"folder.fill"_s;
    QTest::newRow("a theme icon's own name") << u"user-trash"_s << u"folder.fill"_s;
    QTest::newRow("empty") << QString() << u"folder.fill"_s;
}

void TestCollectionIcons::unknownSymbolsDrawTheFolder()
{
    QFETCH(QString, symbol);
    QFETCH(QString, drawn);
    QCOMPARE(FolderIconView::drawnSymbol(symbol), drawn);
    // Fitted into the square whatever the symbol's own shape.
    const QPixmap pixmap = FolderIconView::pixmap(symbol, Qt::red, 14);
    // Checked for every row, so the folder drawn for an unknown or empty name has the requested
    // size too.
    QCOMPARE(pixmap.size(), QSize(14, 14));
}

void TestCollectionIcons::offeredSymbolsDrawAShape()
{
    // A symbol tinted in one colour is its shape: a theme icon drawn in full colour would tint to a square.
    QStringList squares;
    // Offenders are collected instead of failing at the first, so one run names them all.
    for (const QString& symbol : Folder::iconSymbols()) {
        const QImage drawn = FolderIconView::pixmap(symbol, Qt::red, 32).toImage();
        int covered = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                covered += qAlpha(drawn.pixel(x, y)) > 128 ? 1 : 0;
        // Of 32 by 32, or 1024, pixels, 1024 * 7 / 10 gives 716 in whole numbers, so 717 covered
        // pixels are too many; a full square covers 1024. The multiplication has to come first, as
        // 7 / 10 alone would be 0.
        if (covered > drawn.width() * drawn.height() * 7 / 10)
            squares.append(symbol + u" ("_s + FolderIconView::drawnSymbol(symbol) + u')');
    }
    // The message gives each symbol with the one really drawn in brackets, which shows whether the
    // fallback was used.
    QVERIFY2(squares.isEmpty(), qPrintable(squares.join(u", "_s)));
}

QTEST_MAIN(TestCollectionIcons)
#include "TestCollectionIcons.moc"

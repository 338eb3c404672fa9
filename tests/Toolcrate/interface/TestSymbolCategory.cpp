// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/SymbolCategory.h"

#include <QApplication>
#include <QPalette>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::SymbolCategory;
namespace Categories = Toolcrate::SymbolCategories;
namespace Symbol = Toolcrate::Symbol;

namespace
{

/// Every name a picker can show: the categories' icons, their lists and the common symbols.
QStringList everyName()
{
    QStringList names = Categories::commonSymbols();
    for (const SymbolCategory category : Categories::allCases()) {
        names.append(Categories::symbol(category));
        names.append(Categories::symbols(category));
    }
    // Lists share names, as car.fill stands in both commerce and transport, so this keeps a name
    // from being checked and reported twice.
    names.removeDuplicates();
    return names;
}

} // namespace

// Checks the category tables first without touching the theme, then with Breeze as the fallback,
// then with no icons to find. Theme paths, theme name and palette are global to the process, so
// what one test sets stays for the next unless it is put back; the test that empties the search
// paths comes last. The two theme tests walk the names from everyName() and gather the failing
// ones, so one run reports them all.
class TestSymbolCategory : public QObject
{
    Q_OBJECT

private slots:
    void listsTheCategoriesInOrder();
    void sortsTheCommonSymbols();
    void everyNameResolvesThroughBreeze();
    void withoutAThemeEveryNameIsTheStatedFallback();
};

void TestSymbolCategory::listsTheCategoriesInOrder()
{
    const QList<SymbolCategory>& all = Categories::allCases();
    QCOMPARE(all.size(), 10);
    QCOMPARE(all.first(), SymbolCategory::recent);
    QCOMPARE(all.last(), SymbolCategory::transport);
    QStringList icons;
    for (const SymbolCategory category : all)
        icons.append(Categories::symbol(category));
    QCOMPARE(icons, (QStringList{u"clock"_s, u"folder"_s, u"figure.run"_s, u"leaf"_s, u"heart"_s, u"cart"_s,
                                 u"gamecontroller"_s, u"display"_s, u"camera"_s, u"car"_s}));
    QVERIFY(Categories::symbols(SymbolCategory::recent).isEmpty());
    // These five lists have the counts given here. The object, gaming and human lists are counted
    // in the theme tests instead; object, for one, changes its length with the icons that can be
    // found.
    const QList<std::pair<SymbolCategory, int>> fixed{{SymbolCategory::health, 15},
                                                      {SymbolCategory::commerce, 7},
                                                      {SymbolCategory::device, 24},
                                                      {SymbolCategory::camera, 5},
                                                      {SymbolCategory::transport, 15}};
    for (const auto& [category, count] : fixed)
        QCOMPARE(Categories::symbols(category).size(), count);
    // Shared names keep their place in each list.
    QCOMPARE(Categories::symbols(SymbolCategory::commerce).at(1), u"car.fill"_s);
    // The same name is second in commerce and fifth in transport, so the lists must not be made
    // unique against each other.
    QCOMPARE(Categories::symbols(SymbolCategory::transport).at(4), u"car.fill"_s);
}

void TestSymbolCategory::sortsTheCommonSymbols()
{
    const QStringList& common = Categories::commonSymbols();
    QCOMPARE(common.size(), 53);
    // A set drops duplicates, so an equal size proves that no name occurs twice.
    QCOMPARE(QSet<QString>(common.begin(), common.end()).size(), 53);
    QCOMPARE(common.mid(0, 5),
             (QStringList{u"airplane"_s, u"applescript.fill"_s, u"archivebox.fill"_s, u"bolt.fill"_s, u"book.fill"_s}));
    // With 53 names, everything from index 50 on is the last three.
    QCOMPARE(common.mid(50), (QStringList{u"trash.fill"_s, u"tv.fill"_s, u"wallet.pass.fill"_s}));
    // The order is plain character order, in which a dot comes before any letter: book.fill
    // precedes bookmark.fill, and bookmark precedes books because m comes before s.
    QVERIFY(common.indexOf(u"book.fill"_s) < common.indexOf(u"bookmark.fill"_s));
    QVERIFY(common.indexOf(u"bookmark.fill"_s) < common.indexOf(u"books.vertical.fill"_s));
    QVERIFY(common.indexOf(u"paintbrush.fill"_s) < common.indexOf(u"paintbrush.pointed.fill"_s));
}

// An empty search path list makes Qt use the system's icon folders again, so this test needs
// Breeze to be installed there.
void TestSymbolCategory::everyNameResolvesThroughBreeze()
{
    // The desktop's folders, with a desktop theme that does not exist: Breeze alone stands behind it.
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(u"clipnest-test-no-theme"_s);
    QCOMPARE(Symbol::fallbackThemeName(), u"breeze"_s);
    QStringList missing;
    for (const QString& name : everyName()) {
        const QStringList themed = Symbol::themeNames(name);
        // A name passes if it counts as available, has theme names, yields an icon carrying the
        // first of them and gives a picture at size 24. The name check catches an icon that was
        // drawn from some other source.
        if (!Symbol::isAvailable(name) || themed.isEmpty() || Symbol::icon(name).name() != themed.first() ||
            Symbol::icon(name).pixmap(24).isNull())
            missing.append(name);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    // Where Breeze has the newer pictures, the lists carry them.
    const QStringList object = Categories::symbols(SymbolCategory::object);
    // Four of these 47 names depend on the theme: the same list has 43 in the test without icons,
    // where mug.fill is no longer the last.
    QCOMPARE(object.size(), 47);
    QCOMPARE(object.last(), u"mug.fill"_s);
    QCOMPARE(Categories::symbols(SymbolCategory::gaming).size(), 9);
    // The first name wins while it can be shown; the test without icons makes the same call and
    // gets the second.
    QCOMPARE(Categories::availableSymbol(u"mug.fill"_s, u"cup"_s), u"mug.fill"_s);

    // A dark palette takes the dark variant, whose pictures are light.
    const QPalette light = QApplication::palette();
    // The palette belongs to the whole application, so the light one is kept and set again at the
    // end. Otherwise later tests would run with the dark variant.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    // The fallback name follows the palette at once, with no restart or explicit refresh.
    QCOMPARE(Symbol::fallbackThemeName(), u"breeze-dark"_s);
    QVERIFY(Symbol::isAvailable(u"tray.fill"));
    QApplication::setPalette(light);
}

void TestSymbolCategory::withoutAThemeEveryNameIsTheStatedFallback()
{
    const QTemporaryDir noIcons;
    // The folder is empty and is the one place searched, so no theme picture can be found. It has
    // to exist until the lookups below are done.
    QIcon::setThemeSearchPaths({noIcons.path()});
    QIcon::setFallbackSearchPaths({});
    const QImage fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon).pixmap(24).toImage();
    QStringList drawnOtherwise;
    for (const QString& name : everyName()) {
        // Both halves matter: the name must be reported as unavailable, and its picture must still
        // be the style's file icon, pixel for pixel, not an empty one.
        if (Symbol::isAvailable(name) || Symbol::icon(name).pixmap(24).toImage() != fileIcon)
            drawnOtherwise.append(name);
    }
    QVERIFY2(drawnOtherwise.isEmpty(), qPrintable(drawnOtherwise.join(u", ")));
    // Only the older lists remain.
    const QStringList object = Categories::symbols(SymbolCategory::object);
    QCOMPARE(object.size(), 43);
    QCOMPARE(object.last(), u"checkmark.shield.fill"_s);
    QCOMPARE(Categories::symbols(SymbolCategory::human).size(), 17);
    QCOMPARE(Categories::availableSymbol(u"mug.fill"_s, u"cup"_s), u"cup"_s);
}

QTEST_MAIN(TestSymbolCategory)
#include "TestSymbolCategory.moc"

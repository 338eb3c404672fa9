// SPDX-License-Identifier: GPL-3.0-or-later
#include "SymbolCategory.h"

#include "Toolcrate/interface/Symbol.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::SymbolCategories
{

namespace
{

// Supplies a symbol picker with fixed lists of symbol names and checks some of them against the
// icon theme. A category's names come in two parts: lists() hands both to symbols(), which keeps
// the first unchecked and appends from the second what Symbol::isAvailable accepts, so a result
// can change with the theme. allCases() and commonSymbols() instead build their list at the first
// call and return a reference to that same list from then on. availableSymbol() makes the same
// theme check for a single name.
struct Lists
{
    // Offered without a theme check, so a name no theme has stays in the list and is drawn with
    // the style's icon.
    QStringList base;
    // Candidates that symbols() tests one by one; those that pass follow the base names in the
    // order written here.
    QStringList newer;
};

// Builds both lists anew on each call and returns them by value, so symbols() can append to its
// copy without changing what the next call gets.
Lists lists(SymbolCategory category)
{
    // There is no default label, so a compiler with switch warnings on can point out a category
    // that was added to the enum but not here.
    switch (category) {
    case SymbolCategory::recent:
        return {};
    // 43 base names and 4 newer ones, so symbols() returns between 43 and 47 names for this
    // category, depending on the theme.
    case SymbolCategory::object:
        return {{u"bookmark.fill"_s,
                 u"backpack.fill"_s,
                 u"folder.fill"_s,
                 u"clipboard.fill"_s,
                 u"tray.fill"_s,
                 u"archivebox.fill"_s,
                 u"doc.fill"_s,
                 u"book.fill"_s,
                 u"menucard.fill"_s,
                 u"magazine.fill"_s,
                 u"greetingcard.fill"_s,
                 u"paperclip"_s,
                 u"link"_s,
                 u"ruler.fill"_s,
                 u"newspaper.fill"_s,
                 u"calendar"_s,
                 u"tag.fill"_s,
                 u"flashlight.on.fill"_s,
                 u"scissors"_s,
                 u"dice.fill"_s,
                 u"pianokeys"_s,
                 u"paintbrush.fill"_s,
                 u"eyedropper.full"_s,
                 u"scroll.fill"_s,
                 u"case.fill"_s,
                 u"suitcase.fill"_s,
                 u"lightbulb.fill"_s,
                 u"humidity.fill"_s,
                 u"balloon.fill"_s,
                 u"frying.pan.fill"_s,
                 u"sofa.fill"_s,
                 u"chart.bar.fill"_s,
                 u"chair.fill"_s,
                 u"tent.fill"_s,
                 u"key.fill"_s,
                 u"lock.fill"_s,
                 u"pin.fill"_s,
                 u"crown.fill"_s,
                 u"tshirt.fill"_s,
                 u"clock.fill"_s,
                 u"hourglass"_s,
                 u"paintpalette"_s,
                 u"checkmark.shield.fill"_s},
                {u"sunglasses.fill"_s, u"shoe.fill"_s, u"wineglass.fill"_s, u"mug.fill"_s}};
    case SymbolCategory::human:
        return {{u"person.fill"_s, u"person.2.fill"_s, u"person.wave.2.fill"_s, u"person.line.dotted.person.fill"_s,
                 u"figure.roll"_s, u"baseball.fill"_s, u"football.fill"_s, u"hockey.puck.fill"_s, u"tennisball.fill"_s,
                 u"tennis.racket"_s, u"trophy.fill"_s, u"volleyball.fill"_s, u"mic.fill"_s, u"message.fill"_s,
                 u"phone.fill"_s, u"video.fill"_s, u"hand.wave.fill"_s},
                {u"skateboard.fill"_s, u"skis.fill"_s}};
    // With a theme that has "cat.fill" and "tree.fill" but not "dog.fill", symbols() gives the 16
    // base names, then the cat, then the tree.
    case SymbolCategory::nature:
        return {{u"sun.min.fill"_s, u"sun.max.fill"_s, u"moon.fill"_s, u"cloud.fill"_s, u"cloud.rain.fill"_s,
                 u"cloud.snow.fill"_s, u"cloud.bolt.fill"_s, u"wind"_s, u"hurricane"_s, u"thermometer.low"_s,
                 u"snowflake"_s, u"tornado"_s, u"globe.americas.fill"_s, u"carrot.fill"_s, u"leaf.fill"_s,
                 u"fish.fill"_s},
                {u"dog.fill"_s, u"cat.fill"_s, u"tree.fill"_s}};
    // The second list is empty, so symbols() returns the base names as they are and asks the theme
    // nothing.
    case SymbolCategory::health:
        return {{u"list.clipboard.fill"_s, u"heart.fill"_s, u"lungs.fill"_s, u"bandage.fill"_s, u"bed.double.fill"_s,
                 u"facemask.fill"_s, u"syringe.fill"_s, u"pill.fill"_s, u"cross.fill"_s, u"pills.fill"_s,
                 u"staroflife.fill"_s, u"ear.fill"_s, u"waveform"_s, u"eye.fill"_s, u"ivfluid.bag.fill"_s},
                {}};
    // "car.fill" is also in the transport list. Duplicates across categories are not removed, so
    // code that joins several lists must expect repeated names.
    case SymbolCategory::commerce:
        return {{u"bag.fill"_s, u"car.fill"_s, u"basket.fill"_s, u"creditcard.fill"_s, u"giftcard.fill"_s,
                 u"dollarsign.circle.fill"_s, u"bitcoinsign.square.fill"_s},
                {}};
    case SymbolCategory::gaming:
        return {{u"house.fill"_s, u"gamecontroller.fill"_s, u"playstation.logo"_s, u"xbox.logo"_s, u"flag.checkered"_s,
                 u"circle.grid.cross.fill"_s, u"dpad.fill"_s},
                {u"arcade.stick"_s, u"pedal.brake.fill"_s}};
    case SymbolCategory::device:
        return {{u"keyboard.fill"_s,  u"scanner.fill"_s, u"airtag.fill"_s,       u"printer.fill"_s,
                 u"display"_s,        u"pc"_s,           u"macpro.gen2.fill"_s,  u"macpro.gen1.fill"_s,
                 u"laptopcomputer"_s, u"macmini.fill"_s, u"macstudio.fill"_s,    u"ipod"_s,
                 u"iphone"_s,         u"ipad"_s,         u"magicmouse.fill"_s,   u"applewatch.case.inset.filled"_s,
                 u"airpods"_s,        u"airpodsmax"_s,   u"earbuds.case.fill"_s, u"hifispeaker.fill"_s,
                 u"av.remote.fill"_s, u"tv.fill"_s,      u"play.tv.fill"_s,      u"externaldrive.fill"_s},
                {}};
    case SymbolCategory::camera:
        return {
            {u"bolt.fill"_s, u"camera.fill"_s, u"camera.macro"_s, u"photo.fill"_s, u"square.2.layers.3d.top.filled"_s},
            {}};
    case SymbolCategory::transport:
        return {{u"firewall.fill"_s, u"airplane"_s, u"airplane.arrival"_s, u"airplane.departure"_s, u"car.fill"_s,
                 u"bus.fill"_s, u"tram.fill"_s, u"sailboat.fill"_s, u"scooter"_s, u"bicycle"_s,
                 u"train.side.front.car"_s, u"cablecar.fill"_s, u"fuelpump.fill"_s, u"flag.2.crossed.fill"_s,
                 u"flag.fill"_s},
                {}};
    }
    // Reached only by a value outside the enumerators, which then counts as a category without
    // symbols.
    return {};
}

} // namespace

// The order is written out by hand. A new enumerator has to be added here as well as to the
// switches in lists() and symbol(); otherwise it is missing from this list or gets empty results.
const QList<SymbolCategory>& allCases()
{
    // Built once, at the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const QList<SymbolCategory> cases{SymbolCategory::recent,   SymbolCategory::object, SymbolCategory::human,
                                             SymbolCategory::nature,   SymbolCategory::health, SymbolCategory::commerce,
                                             SymbolCategory::gaming,   SymbolCategory::device, SymbolCategory::camera,
                                             SymbolCategory::transport};
    return cases;
}

// The name is returned without asking the theme; a caller that needs a real picture can pass it
// through availableSymbol() with a fallback.
QString symbol(SymbolCategory category)
{
    switch (category) {
    case SymbolCategory::recent:
        return u"clock"_s;
    case SymbolCategory::object:
        return u"folder"_s;
    case SymbolCategory::human:
        return u"figure.run"_s;
    case SymbolCategory::nature:
        return u"leaf"_s;
    case SymbolCategory::health:
        return u"heart"_s;
    case SymbolCategory::commerce:
        return u"cart"_s;
    case SymbolCategory::gaming:
        return u"gamecontroller"_s;
    case SymbolCategory::device:
        return u"display"_s;
    case SymbolCategory::camera:
        return u"camera"_s;
    case SymbolCategory::transport:
        return u"car"_s;
    }
    // A value outside the enumerators gives a null string, which also tests as empty.
    return {};
}

// Base names come first whatever the theme, so their positions stay fixed; only the tail varies.
// The theme is asked again on every call, so the result is not cached across a theme change.
QStringList symbols(SymbolCategory category)
{
    // Not const, because the loop below appends to its base list.
    Lists both = lists(category);
    // as_const keeps the range-for from detaching the shared list, which would copy it. The loop
    // reads one list and grows the other, so appending does not disturb the iteration.
    for (const QString& newer : std::as_const(both.newer)) {
        if (Symbol::isAvailable(newer))
            both.base.append(newer);
    }
    return both.base;
}

// These names are not checked against the theme. Since they are sorted, a new name can be added
// anywhere in the table.
const QStringList& commonSymbols()
{
    // The lambda is called on the spot, so the list is filled and sorted once and is const
    // afterwards.
    static const QStringList sorted = [] {
        QStringList names{
            u"star.fill"_s,
            u"bookmark.fill"_s,
            u"book.fill"_s,
            u"sun.min.fill"_s,
            u"moon.fill"_s,
            u"person.fill"_s,
            u"lightbulb.fill"_s,
            u"play.fill"_s,
            u"pause.fill"_s,
            u"heart.fill"_s,
            u"diamond.fill"_s,
            u"suit.spade.fill"_s,
            u"suit.club.fill"_s,
            u"cloud.fill"_s,
            u"hand.thumbsup.fill"_s,
            u"flag.fill"_s,
            u"phone.down.fill"_s,
            u"burst.fill"_s,
            u"cylinder.fill"_s,
            u"gamecontroller.fill"_s,
            u"crown.fill"_s,
            u"comb.fill"_s,
            u"mustache.fill"_s,
            u"leaf.fill"_s,
            u"cross.fill"_s,
            u"pills.fill"_s,
            u"pin.fill"_s,
            u"tv.fill"_s,
            u"bus.fill"_s,
            u"car.fill"_s,
            u"airplane"_s,
            u"lock.fill"_s,
            u"key.fill"_s,
            u"rhombus.fill"_s,
            u"shield.fill"_s,
            u"flame.fill"_s,
            u"circle.fill"_s,
            u"rectangle.fill"_s,
            u"square.fill"_s,
            u"graduationcap.fill"_s,
            u"archivebox.fill"_s,
            u"trash.fill"_s,
            u"paperplane.fill"_s,
            u"applescript.fill"_s,
            u"drop.fill"_s,
            u"hammer.fill"_s,
            u"paintbrush.fill"_s,
            u"map.fill"_s,
            u"books.vertical.fill"_s,
            u"bolt.fill"_s,
            u"wallet.pass.fill"_s,
            u"paintbrush.pointed.fill"_s,
            u"list.bullet"_s,
        };
        // By code units, not by locale: "book.fill" before "bookmark.fill" before "books.vertical.fill".
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return QStringView(a).compare(b) < 0; });
        return names;
    }();
    return sorted;
}

// Only the first name is checked; the fallback is returned as given, even when no theme has it
// either.
QString availableSymbol(const QString& symbol, const QString& fallback)
{
    return Symbol::isAvailable(symbol) ? symbol : fallback;
}

} // namespace Toolcrate::SymbolCategories

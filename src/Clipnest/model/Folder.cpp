// SPDX-License-Identifier: GPL-3.0-or-later
#include "Folder.h"

#include "Clipnest/model/StoredCollection.h"
#include "Clipnest/model/Tint.h"
#include "Platform/store/Context.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Turns stored collections into Folder values, writes edits back through a context, and resolves a
// folder's icon and colour texts to what is drawn. A Folder carries both as the text it was stored
// with, so loading does not reject an unknown one; it is dealt with on use, where symbol() passes
// it through and drawnColor() falls back to green. Edits take the opposite path:
// managedCollection() finds the object by the folder's object id, lets the caller change a copy
// and gives the context the changes. The Folder passed in stays as it was.
tl::expected<Folder, RecordError> Folder::fromStored(const StoredCollection& stored)
{
    // One missing value refuses the whole record, and the dereferences below rely on that. Only
    // presence is tested, so an empty name still passes.
    if (!stored.id || !stored.name || !stored.createdAt || !stored.icon || !stored.color)
        return tl::unexpected(RecordError::generic());
    // The values go in by position, colour before icon, so this order has to follow the order of
    // Folder's members.
    return Folder{*stored.id, *stored.createdAt, *stored.name, *stored.color, *stored.icon, stored.objectId};
}

// Runs the body at most once, before returning, and gives the caller no sign when it was skipped:
// that happens when the folder has no object id, the id belongs to another entity, or the object
// is gone.
void Folder::managedCollection(const Folder& folder, Platform::Context& context,
                               const std::function<void(StoredCollection&)>& body)
{
    if (!folder.objectId || folder.objectId->entity != StoredCollection::entityName)
        return;
    const auto object = context.existingObject(*folder.objectId);
    if (!object)
        return;
    // The untouched copy is the baseline that changes() compares the edited one with, so the body
    // gets a second copy.
    const StoredCollection before = StoredCollection::fromObject(*object);
    StoredCollection after = before;
    body(after);
    // A failed write leaves the collection as it was; the editor shows what the store holds.
    (void)context.update(before.objectId, after.changes(before));
}

QString Folder::typeDisplayRepresentation()
{
    return u"Collection"_s;
}

size_t qHash(const Folder& folder, size_t seed)
{
    seed = qHashMulti(seed, folder.id, folder.createdAt, folder.name, folder.color, folder.icon);
    // The 1 or 0 mixes in whether there is an object id, and the id is dereferenced only when
    // present.
    return folder.objectId ? qHashMulti(seed, 1, *folder.objectId) : qHashMulti(seed, 0);
}

// These names are what enumColorFromRawValue() compares with. Respelling one would leave folders
// that hold the old text unmatched, and they would be drawn green.
QString rawValue(Folder::EnumColor color)
{
    using C = Folder::EnumColor;
    switch (color) {
    case C::blue:
        return u"Blue"_s;
    case C::brown:
        return u"Brown"_s;
    case C::green:
        return u"Green"_s;
    case C::indigo:
        return u"Indigo"_s;
    case C::orange:
        return u"Orange"_s;
    case C::pink:
        return u"Pink"_s;
    case C::purple:
        return u"Purple"_s;
    case C::red:
        return u"Red"_s;
    case C::teal:
        return u"Teal"_s;
    case C::yellow:
        return u"Yellow"_s;
    }
    // Reached only by a value outside the enumerators; without a default case above, a compiler
    // can warn about a colour that was added but not handled.
    return {};
}

// Built on the first call and shared afterwards. The literals join into one text that is split at
// single spaces, so the space ending a line matters: without it "cart.fill" and
// "checkmark.circle.fill" would become one name.
const QStringList& Folder::iconSymbols()
{
    // The last nine came later than the rest and stay at the end, so a list picked from before keeps its order.
    static const QStringList symbols =
        QStringLiteral(
            "archivebox.fill book.fill bookmark.fill building.columns.fill calendar.badge.plus cart.fill "
            "checkmark.circle.fill cube.fill cup.and.saucer.fill dollarsign.circle.fill drop.fill externaldrive.fill "
            "folder.fill gift.fill guitars.fill hammer.fill hand.raised.fill hand.thumbsup.fill heart.fill house.fill "
            "hourglass leaf.fill pawprint.fill key.fill pc lifepreserver.fill lightbulb.fill map.fill "
            "message.circle.fill moon.fill newspaper.fill person.fill photo.fill rosette signpost.left.fill "
            "simcard.fill sparkles star.fill tag.fill train.side.rear.car tram.fill tray.fill umbrella.fill "
            "wallet.pass.fill wifi wrench.and.screwdriver.fill xmark.circle.fill bell.fill cloud.fill flame.fill "
            "gamecontroller.fill paintbrush.fill shield.fill paperplane.fill crown.fill car.fill mic.fill clock.fill "
            "envelope.fill lock.fill eye.fill hand.point.up.fill cross.fill suitcase.fill airplane "
            "pin.fill eraser.line.dashed.fill face.smiling.inverse apple.logo bird.fill medal.fill "
            "tree.fill dog.fill cat.fill")
            .split(u' ');
    return symbols;
}

// Looks the icon up among the old names and returns it unchanged when it is not there: "mug-hot"
// gives "cup.and.saucer.fill", while "star.fill" stays "star.fill". The result need not be in
// iconSymbols(); "anchor" gives "link.circle.fill", which that list lacks.
QString Folder::symbol(const QString& icon)
{
    // Collections made before icons were symbols stored these names.
    static const QHash<QString, QString> legacy = [] {
        // Each pair holds the symbol first, then the old names that lead to it, separated by
        // single spaces.
        const std::initializer_list<std::pair<const char*, const char*>> groups{
            {"book.fill", "address-book book-medical book-open"},
            {"link.circle.fill", "anchor"},
            {"archivebox.fill", "archive"},
            {"map.fill", "atlas map"},
            {"atom", "atom"},
            {"bookmark.fill", "bookmark passport"},
            {"cup.and.saucer.fill", "beer coffee cocktail glass-martini mug-hot"},
            {"calendar.badge.plus", "calendar"},
            {"checkmark.circle.fill", "check-circle"},
            {"checkerboard.rectangle", "chess"},
            {"building.fill", "city"},
            {"dollarsign.circle.fill", "coins money-bill"},
            {"cube.fill", "cube"},
            {"externaldrive.fill", "database"},
            {"pawprint", "dog horse paw"},
            {"folder.fill", "folder"},
            {"video.fill", "film"},
            {"gift.fill", "gift"},
            {"hifispeaker.fill", "guitar"},
            {"hammer", "hammer"},
            {"hand.raised", "hand-spock"},
            {"house.fill", "home"},
            {"hourglass", "hourglass"},
            {"heart.fill", "heart heart-broken"},
            {"waveform.path.ecg", "heartbeat"},
            {"snowflake", "ice-cream snowman"},
            {"tray.fill", "inbox"},
            {"key.fill", "key"},
            {"laptopcomputer", "laptop"},
            {"circle.fill", "lemon life-ring pizza-slice ring"},
            {"lock.fill", "lock"},
            {"leaf.fill", "leaf tree spa"},
            {"link", "link"},
            {"list.bullet", "list"},
            {"lightbulb.fill", "lightbulb"},
            {"scope", "magnet"},
            {"star.fill", "medal star"},
            {"sparkles", "magic"},
            {"moon.fill", "moon"},
            {"bicycle", "motorcycle"},
            {"triangle.fill", "mountain"},
            {"music.note", "music"},
            {"newspaper.fill", "newspaper"},
            {"photo.fill", "photo-video"},
            {"wifi", "rss wifi"},
            {"rosette", "ribbon"},
            {"cart.fill", "shopping-cart"},
            {"drop.fill", "shower water"},
            {"signpost.left", "sign"},
            {"simcard.fill", "sim-card"},
            {"figure.walk", "skiing"},
            {"message.circle.fill", "sms"},
            {"ant", "spider"},
            {"sun.max.fill", "sun"},
            {"tag.fill", "tag"},
            {"hand.thumbsup.fill", "thumbs-up"},
            {"xmark.circle.fill", "times"},
            {"wrench.and.screwdriver", "toolbox"},
            {"tram", "train tram"},
            {"person.fill", "user"},
            {"creditcard.fill", "wallet"},
            {"umbrella.fill", "umbrella"},
            // These had no symbol of their own on the oldest systems; every system here has one.
            {"apple.logo", "apple-alt"},
            {"bird", "dove kiwi-bird"},
            {"eraser", "eraser"},
            {"face.smiling.inverse", "laugh smile"},
        };
        QHash<QString, QString> names;
        // Turns the groups round so that each old name is a key. A name put in two groups would
        // get the symbol of the later one, because insert() replaces.
        for (const auto& [symbol, stored] : groups)
            for (const QString& name : QString::fromLatin1(stored).split(u' '))
                names.insert(name, QString::fromLatin1(symbol));
        return names;
    }();
    return legacy.value(icon, icon);
}

// enumColorFromRawValue() searches this list, so a colour left out here could not be read back
// from its name. A new one also needs the array size raised.
const std::array<Folder::EnumColor, 10>& sortedColorCases()
{
    using C = Folder::EnumColor;
    // The declared order is already the order of the raw names.
    static const std::array<C, 10> cases{C::blue, C::brown,  C::green, C::indigo, C::orange,
                                         C::pink, C::purple, C::red,   C::teal,   C::yellow};
    return cases;
}

// The comparison is exact: "Green" is found, "green" and an empty text give none.
std::optional<Folder::EnumColor> enumColorFromRawValue(const QString& text)
{
    for (const Folder::EnumColor color : sortedColorCases())
        if (rawValue(color) == text)
            return color;
    return std::nullopt;
}

// Indigo and teal take the system tints; the other eight use the tint of their own name.
QColor color(Folder::EnumColor color)
{
    using C = Folder::EnumColor;
    switch (color) {
    case C::blue:
        return tintColor(Tint::blue);
    case C::brown:
        return tintColor(Tint::brown);
    case C::green:
        return tintColor(Tint::green);
    case C::indigo:
        return tintColor(Tint::systemIndigo);
    case C::orange:
        return tintColor(Tint::orange);
    case C::pink:
        return tintColor(Tint::pink);
    case C::purple:
        return tintColor(Tint::purple);
    case C::red:
        return tintColor(Tint::red);
    case C::teal:
        return tintColor(Tint::systemTeal);
    case C::yellow:
        return tintColor(Tint::yellow);
    }
    // An invalid QColor, for a value that is none of the enumerators.
    return {};
}

// A text that names no colour, such as "Gray", is drawn green, while the folder keeps its text.
QColor drawnColor(const Folder& folder)
{
    return color(enumColorFromRawValue(folder.color).value_or(Folder::EnumColor::green));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Folder.h"

#include "Clipnest/model/CDCollection.h"
#include "Clipnest/model/Tint.h"
#include "Platform/store/Context.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

tl::expected<Folder, RecordError> Folder::fromStored(const CDCollection& stored)
{
    if (!stored.id || !stored.name || !stored.createdAt || !stored.icon || !stored.color)
        return tl::unexpected(RecordError::generic());
    return Folder{*stored.id, *stored.createdAt, *stored.name, *stored.color, *stored.icon, stored.objectId};
}

void Folder::managedCollection(const Folder& folder, Platform::Context& context,
                               const std::function<void(CDCollection&)>& body)
{
    if (!folder.objectId || folder.objectId->entity != CDCollection::entityName)
        return;
    const auto object = context.existingObject(*folder.objectId);
    if (!object)
        return;
    const CDCollection before = CDCollection::fromObject(*object);
    CDCollection after = before;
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
    return folder.objectId ? qHashMulti(seed, 1, *folder.objectId) : qHashMulti(seed, 0);
}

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
    return {};
}

const QStringList& Folder::iconSymbols()
{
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
            "envelope.fill lock.fill eye.fill hand.point.up.fill cross.fill suitcase.fill airplane")
            .split(u' ');
    return symbols;
}

const std::array<Folder::EnumColor, 10>& sortedColorCases()
{
    using C = Folder::EnumColor;
    // The declared order is already the order of the raw names.
    static const std::array<C, 10> cases{C::blue, C::brown,  C::green, C::indigo, C::orange,
                                         C::pink, C::purple, C::red,   C::teal,   C::yellow};
    return cases;
}

std::optional<Folder::EnumColor> enumColorFromRawValue(const QString& text)
{
    for (const Folder::EnumColor color : sortedColorCases())
        if (rawValue(color) == text)
            return color;
    return std::nullopt;
}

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
    return {};
}

QColor drawnColor(const Folder& folder)
{
    return color(enumColorFromRawValue(folder.color).value_or(Folder::EnumColor::green));
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/AppError.h"
#include "Platform/store/ObjectId.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>
#include <tl/expected.hpp>

namespace Platform
{
class Context;
}

namespace Clipnest
{

struct StoredCollection;

/// The value record of one collection that clips can be filed in. Its colour is kept as the stored text, so a
/// name from a newer or older version stays as it is.
struct Folder
{
    enum class EnumColor
    {
        blue,
        brown,
        green,
        indigo,
        orange,
        pink,
        purple,
        red,
        teal,
        yellow,
    };

    QUuid id;
    QDateTime createdAt;
    QString name;
    QString color;
    QString icon;
    std::optional<Platform::ObjectId> objectId;

    /// Fails with the generic error when id, name, createdAt, icon or color is missing.
    static tl::expected<Folder, RecordError> fromStored(const StoredCollection& collection);
    /// Runs `body` with the stored collection of `folder` in `context`, on the context's queue; a record
    /// without an object, or whose object is gone, runs nothing. Saves nothing.
    static void managedCollection(const Folder& folder, Platform::Context& context,
                                  const std::function<void(StoredCollection&)>& body);

    /// The symbol names a collection's icon is picked from, in the order they are offered.
    static const QStringList& iconSymbols();
    /// The symbol a stored icon name draws: an older stored name maps to its symbol, any other name (every
    /// offered symbol among them) is its own symbol. Case counts; nothing is trimmed.
    static QString symbol(const QString& icon);

    /// "Collection": how scripts and the command line name this kind of thing.
    static QString typeDisplayRepresentation();
    QString displayTitle() const { return name; }

    friend bool operator==(const Folder&, const Folder&) = default;
};

size_t qHash(const Folder& folder, size_t seed = 0);

/// The raw name ("Blue" ...).
QString rawValue(Folder::EnumColor color);
std::optional<Folder::EnumColor> enumColorFromRawValue(const QString& text);
QColor color(Folder::EnumColor color);
/// Every case in ascending order of its raw name.
const std::array<Folder::EnumColor, 10>& sortedColorCases();
/// The colour a collection is drawn in: its stored name's, or green for a name that is none of the ten.
QColor drawnColor(const Folder& folder);

} // namespace Clipnest

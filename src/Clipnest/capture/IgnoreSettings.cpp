// SPDX-License-Identifier: GPL-3.0-or-later
#include "IgnoreSettings.h"

#include "Toolcrate/foundation/RawCodable.h"

#include <atomic>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Reads and writes the capture settings as user defaults, with no copy held in memory. The two
// lists are stored as one encoded text each, passing through UTF-8 strings on the way in and out,
// while the universal clipboard switch is a plain boolean. Each getter supplies its own fallback
// when the stored value is missing or cannot be decoded, and each setter stores first and then
// emits `changed`.
const QString ignoreTypesKey = u"IgnoreSettings.ignoreTypes"_s;
const QString ignoreUniversalClipboardKey = u"IgnoreSettings.ignoreUniversalClipboard"_s;
const QString ignoreItemTypesKey = u"IgnoreSettings.ignoreItemTypes"_s;

std::vector<std::string> utf8List(const QStringList& list)
{
    std::vector<std::string> items;
    for (const QString& text : list)
        items.push_back(text.toStdString());
    return items;
}

std::optional<QString> storedText(const Toolcrate::UserDefaults& store, const QString& key)
{
    return Toolcrate::readDefault<QString>(store, key);
}

} // namespace

IgnoreSettings::IgnoreSettings(Toolcrate::UserDefaults store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{}

QStringList IgnoreSettings::defaultIgnorePasteboardTypes()
{
    return {u"com.agilebits.onepassword"_s, u"clop.optimisation.status"_s, u"com.typeit4me.clipping"_s,
            u"x.nspasteboard.ModifiedType"_s};
}

QStringList IgnoreSettings::ignorePasteboardTypes() const
{
    const std::optional<QString> raw = storedText(m_store, ignoreTypesKey);
    if (!raw)
        return defaultIgnorePasteboardTypes();
    const std::optional<std::vector<std::string>> list = Toolcrate::arrayFromRawValue<std::string>(*raw);
    // Only a missing or undecodable value brings the defaults back; a list that decodes to no
    // entries is returned empty, so a user can clear it.
    if (!list)
        return defaultIgnorePasteboardTypes();
    QStringList types;
    for (const std::string& type : *list)
        types.append(QString::fromStdString(type));
    return types;
}

void IgnoreSettings::setIgnorePasteboardTypes(const QStringList& types)
{
    m_store.set(ignoreTypesKey, Toolcrate::rawValue(utf8List(types)));
    // Emitted after the store is written, so a directly connected slot that reads the setting gets
    // the new value. It is also emitted when the value is the same as before.
    emit changed();
}

bool IgnoreSettings::ignoreUniversalClipboard() const
{
    // Never set counts as on.
    return Toolcrate::readDefault<bool>(m_store, ignoreUniversalClipboardKey).value_or(true);
}

void IgnoreSettings::setIgnoreUniversalClipboard(bool value)
{
    m_store.set(ignoreUniversalClipboardKey, value);
    emit changed();
}

QSet<ItemType> IgnoreSettings::ignoreItemTypes() const
{
    const std::optional<QString> raw = storedText(m_store, ignoreItemTypesKey);
    if (!raw)
        return {};
    const std::optional<std::vector<std::string>> names = Toolcrate::arrayFromRawValue<std::string>(*raw);
    if (!names)
        return {};
    QSet<ItemType> types;
    for (const std::string& name : *names) {
        const std::optional<ItemType> type = itemTypeFromRawValue(QString::fromStdString(name));
        // One unknown name makes the whole set undecodable, as a set of kinds cannot hold it.
        if (!type)
            return {};
        types.insert(*type);
    }
    return types;
}

void IgnoreSettings::setIgnoreItemTypes(const QSet<ItemType>& types)
{
    // A QSet has no fixed order, so equal sets may be stored as different texts; reading them back
    // gives the same set.
    QStringList names;
    for (ItemType type : types)
        names.append(rawValue(type));
    m_store.set(ignoreItemTypesKey, Toolcrate::rawValue(utf8List(names)));
    emit changed();
}

} // namespace Clipnest

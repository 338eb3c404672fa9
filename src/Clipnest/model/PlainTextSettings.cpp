// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextSettings.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Keeps one Boolean setting in the user defaults under a fixed key; reads go to the store each
// time, with no copy cached in the object.
const QString clearClipboardFormattingKey = u"PlainTextSettings.clearClipboardFormatting"_s;

} // namespace

PlainTextSettings::PlainTextSettings(Toolcrate::UserDefaults store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{}

bool PlainTextSettings::clearClipboardFormatting() const
{
    return Toolcrate::readDefault<bool>(m_store, clearClipboardFormattingKey).value_or(false);
}

void PlainTextSettings::setClearClipboardFormatting(bool value)
{
    m_store.set(clearClipboardFormattingKey, value);
    // Emitted on every call, even when the value equals the stored one.
    emit clearClipboardFormattingChanged(value);
}

} // namespace Clipnest

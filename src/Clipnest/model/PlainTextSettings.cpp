// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextSettings.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

std::atomic<PlainTextSettings*> installedSettings{nullptr};

const QString clearClipboardFormattingKey = u"PlainTextSettings.clearClipboardFormatting"_s;

} // namespace

PlainTextSettings::PlainTextSettings(Toolcrate::UserDefaults store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{}

PlainTextSettings& PlainTextSettings::shared()
{
    if (PlainTextSettings* settings = installedSettings.load())
        return *settings;
    static PlainTextSettings fallback(Toolcrate::UserDefaults::standard());
    return fallback;
}

void PlainTextSettings::setShared(PlainTextSettings* settings)
{
    installedSettings.store(settings);
}

bool PlainTextSettings::clearClipboardFormatting() const
{
    return Toolcrate::readDefault<bool>(m_store, clearClipboardFormattingKey).value_or(false);
}

void PlainTextSettings::setClearClipboardFormatting(bool value)
{
    m_store.set(clearClipboardFormattingKey, value);
    emit clearClipboardFormattingChanged(value);
}

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Platform
{

/// The name of one global shortcut: the key under which its combination is stored. A name starts without a
/// combination; only the user's recording gives it one.
class ShortcutName
{
public:
    explicit ShortcutName(QString text) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    bool operator==(const ShortcutName&) const = default;

private:
    QString m_text;
};

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace Toolcrate
{

/// The raw-text form of unique identifiers, so that one can be kept wherever a string is stored.
namespace Uuid
{

/// 32 uppercase hexadecimal digits in groups of 8-4-4-4-12, without braces.
QString rawValue(const QUuid& uuid);
/// The identifier such a text spells, in either letter case; none for any other text, braces included.
std::optional<QUuid> fromRawValue(const QString& text);

} // namespace Uuid

} // namespace Toolcrate

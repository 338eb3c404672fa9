// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// The texts a regular expression captures. Any thread.
namespace Toolcrate::Regex
{

/// Every match in order, and for each its groups in order, the whole match first; a group that took no part
/// is left out. An invalid pattern gives nothing.
QStringList matches(const QString& pattern, const QString& text);

} // namespace Toolcrate::Regex

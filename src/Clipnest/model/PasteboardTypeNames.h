// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// The identifiers of the standard pasteboard types that stored clips name in their type lists.
namespace Clipnest::PasteboardTypeNames
{

inline const QString string = QStringLiteral("public.utf8-plain-text");
inline const QString rtf = QStringLiteral("public.rtf");
inline const QString html = QStringLiteral("public.html");
inline const QString png = QStringLiteral("public.png");
inline const QString fileUrl = QStringLiteral("public.file-url");

} // namespace Clipnest::PasteboardTypeNames

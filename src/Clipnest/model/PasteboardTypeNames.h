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
/// The program's own marker: every write of the program carries it with the data "1", and the poll passes
/// over any contents that name it. On X11 it is a selection target of the same name.
inline const QString fromClipnest = QStringLiteral("com.quietmill42.fromClipnest");
/// Carries the UUID text of a dragged clip.
inline const QString toDoItem = QStringLiteral("public.to-do-item");

} // namespace Clipnest::PasteboardTypeNames

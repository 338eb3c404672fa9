// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/PasteboardType.h"

#include <QString>

namespace Platform
{

/// What the program knows of type conformance: the pasteboard types it meets and the MIME forms X11 owners
/// offer. An identifier it does not know conforms only to itself.
namespace UniformType
{

/// "public.image"
QString image();
/// "public.file-url"
QString fileUrl();
/// "public.url"
QString url();
/// "public.rtf"
QString rtf();
/// "public.html"
QString html();
/// "public.text"
QString text();
/// "public.plain-text"
QString plainText();
/// "public.utf8-plain-text"
QString utf8PlainText();

/// The pasteboard type named by a uniform type's identifier.
PasteboardType typeName(const QString& identifier);

/// True when `identifier` is `parent` or one of its descendants.
bool conformsTo(const QString& identifier, const QString& parent);

} // namespace UniformType

} // namespace Platform

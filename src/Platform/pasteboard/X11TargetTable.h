// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/PasteboardType.h"

#include <QByteArray>
#include <QList>

namespace Platform
{

/// The one table between pasteboard types and X11 selection targets. A target outside the table stands for the
/// type of its own name, and a type outside it is carried by the target of its own name; the targets X11 keeps
/// for itself (TARGETS, TIMESTAMP, HOSTNAME ...), toolkits' private ones and the legacy spellings of text stand
/// for no type of their own.
namespace X11TargetTable
{

enum class Encoding
{
    asIs,
    /// STRING is ISO 8859-1 text; it is read as UTF-8 for the text type.
    latin1,
};

/// Where one type of the current contents is read from.
struct Source
{
    PasteboardType type;
    QByteArray target;
    Encoding encoding = Encoding::asIs;
};

/// The hint under which password managers mark a secret; its data "secret" means the concealed type.
QByteArray passwordManagerHint();
/// Whether the hint's data marks a secret: "secret" in any case, whatever NULs and white space surround or split
/// it, since owners write it with a C string's terminator or a line break.
bool isSecretHint(const QByteArray& data);
/// The list of URIs, one file-URL item per file URI.
QByteArray uriList();

/// Whether `target` is the selection protocol's or a toolkit's own (TARGETS, HOSTNAME, TK_* ...): no content,
/// so never read, stored or offered.
bool isProtocolTarget(const QByteArray& target);

/// The targets that carry `type`, the one a reader prefers first.
QList<QByteArray> targets(const PasteboardType& type);

/// The types that `offered` (in the owner's order) stand for, each once, at the place of its first target and
/// read from its preferred target. The hint and the URI list come back under their own target names, since what
/// they stand for depends on their data.
QList<Source> sources(const QList<QByteArray>& offered);

/// The file URIs of a URI list, in order: lines end at CR, LF or NUL; comment lines and URIs of other schemes
/// left out.
QList<QByteArray> fileUris(const QByteArray& list);

} // namespace X11TargetTable

} // namespace Platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace Toolcrate
{

/// Small questions about file and web URLs. The file queries read the URL's path, never its text, and a path that
/// cannot be read counts as missing; none of them fails.
namespace Url
{

/// Whether a file or a folder exists at the URL's path.
bool fileExists(const QUrl& url);
/// Whether a folder exists at the URL's path.
bool isDirectory(const QUrl& url);
/// Whether the name's extension names an image type; the file itself is not read.
bool isImage(const QUrl& url);
/// The last path component without its last extension ("a.tar.gz" gives "a.tar"; ".profile" stays as it is).
QString nameWithoutExtension(const QUrl& url);
/// The URL's full text, the form that its digests and identities are made from.
QString absoluteString(const QUrl& url);
/// The lower-case SHA-256 hex digest of `absoluteString`.
QString sha256(const QUrl& url);

} // namespace Url

} // namespace Toolcrate

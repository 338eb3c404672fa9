// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/workspace/DesktopEntry.h"

#include <QUrl>

namespace Platform
{

/// Who an application is, whatever spelling names it: two URLs name the same application when their identities
/// are equal.
namespace ApplicationIdentity
{

/// For a .desktop file, its desktop-file id; for any other local file, its canonical path (symbolic links,
/// "." and ".." resolved; a cleaned absolute path when the file is gone); for anything else the URL's text.
QString of(const QUrl& url, const QStringList& applicationDirs = DesktopEntry::defaultApplicationDirs());

} // namespace ApplicationIdentity

} // namespace Platform

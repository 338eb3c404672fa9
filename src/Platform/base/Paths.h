// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Platform
{

/// The one source of the folders Clipnest reads and writes. Each folder is created with mode 0700 on first use.
/// `setRoot` points every folder below one root, so a test touches nothing of the user's.
namespace Paths
{

/// "com.quietmill42.Clipnest": the folder name under every XDG base folder.
QString bundleIdentifier();

/// XDG data folder / bundle identifier: the store, the disk object store.
QString dataDir();
/// XDG config folder / bundle identifier: user defaults and the app-group suite.
QString configDir();
/// XDG cache folder / bundle identifier.
QString cacheDir();
/// XDG runtime folder / bundle identifier (falls back below the cache folder when XDG_RUNTIME_DIR is unset).
QString runtimeDir();

/// Makes `path` and its missing parents with mode 0700; returns `path`, or an empty string when it cannot.
QString ensureDir(const QString& path);

/// Keeps the program's files to the user alone: new files and folders get no access for others (umask 077),
/// and the data, config and cache folders with every folder below them become 0700, the files directly in the
/// data and config folders (the store, its journals, the settings) 0600, whatever a backup or sync tool left.
/// Call it once at launch, before anything is written.
void restrictToOwner();

/// Points every folder at `root`/data, `root`/config, `root`/cache and `root`/runtime; an empty root restores
/// the XDG folders.
void setRoot(const QString& root);

} // namespace Paths

} // namespace Platform

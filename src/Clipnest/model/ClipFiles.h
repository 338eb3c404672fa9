// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace Clipnest
{

/// The files a clip keeps beside its stored record, and their names: the raw bytes of its extra pasteboard
/// types ("ItemMetaService" folder) and its picture ("Images" folder, locally and in the synced folder).
/// The names are made here only, so the services that write the files and the deletion that removes them
/// agree. Plain functions; safe on any thread.
namespace ClipFiles
{

/// The clip id as its files name it: 36 upper-case characters.
QString idText(const QUuid& id);
/// The key of one raw-data entry: the id text, a hyphen, the pasteboard type as the pasteboard names it.
QString rawDataKey(const QString& idText, const QString& type);
/// The file name of a clip's picture: the id text and ".png".
QString imageFileName(const QUuid& id);

/// The file name of a link's preview picture in the local "Images" folder: the SHA-256 of the link's text.
/// One picture serves every clip of that link.
QString linkPreviewFileName(const QUrl& link);

/// Removes the raw pasteboard data and the stored picture of each clip, locally and in the synced folder.
/// A file that cannot be removed stays; the clips' records are not touched.
void remove(const QList<QUuid>& ids);
/// Removes the preview pictures of `links`, which no stored clip uses any more.
void removeLinkPreviews(const QList<QUrl>& links);

} // namespace ClipFiles

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/ItemProvider.h"

#include <QList>
#include <QUuid>

class QMimeData;

namespace Clipnest
{

class ClipListState;
struct Folder;

/// Dropping a clip dragged out of a clip list on a collection (a side-window chip, a sidebar row) files it
/// there. The dragged clip is known by its id, the UTF-8 text of its UUID under "public.to-do-item", which
/// counts only on a drag of this program's own. Main thread.
namespace FolderDrop
{

/// Whether a drag of this program's own offers a clip id at all; what it holds is read only at the drop.
bool accepts(const QMimeData& mimeData);
/// The clip ids a drag of this program's own offers, one item per dragged clip that has one; none for any
/// other drag.
QList<Toolcrate::ItemProvider> providers(const QMimeData& mimeData);
/// The clip ids a payload names, one per line; text that is no UUID names none.
QList<QUuid> clipIds(const QByteArray& payload);

/// Refuses a drop without items or whose first item offers no clip id; accepts any other at once, before the
/// clip is known. Then files the clip of the first item's id in `folder` through `listState`, the list the
/// drop target belongs to. A payload that names no clip changes nothing.
bool moveItemToFolder(const QList<Toolcrate::ItemProvider>& providers, ClipListState& listState, const Folder& folder);

} // namespace FolderDrop

} // namespace Clipnest

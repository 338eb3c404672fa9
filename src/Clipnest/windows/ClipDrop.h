// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMimeData;

namespace Clipnest
{

struct Folder;
class ItemsHolder;

namespace ClipDrop
{

/// Whether a drag carries a clip dragged out of a clip list.
bool carriesClip(const QMimeData* data);

/// A clip dropped on a collection: files the dragged clip of `list` into `folder`, or takes it out when it
/// already is there (with the list's selection when the clip is one of it). False refuses the drop: nothing
/// dropped, or no clip. A clip the list does not hold, or an id that does not read, leaves the drop taken and
/// changes nothing. Main thread.
bool moveItemToFolder(const QMimeData* data, ItemsHolder& list, const Folder& folder);

} // namespace ClipDrop

} // namespace Clipnest

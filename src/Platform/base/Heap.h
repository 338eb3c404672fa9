// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The process heap as the C library keeps it.
namespace Platform::Heap
{

/// Hands the free pages of every heap arena back to the system. Freed memory otherwise stays with the process
/// after a burst of work (a launch, a run of large copies); costs a walk over the arenas, so call it once after
/// such work, not per item. Any thread.
void giveMemoryBack();

} // namespace Platform::Heap

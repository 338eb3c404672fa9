// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The process heap as the C library keeps it.
namespace Platform::Heap
{

/// Hands the free pages of every heap arena back to the system. Freed memory otherwise stays with the process
/// after a burst of work (a launch, a run of large copies); costs a walk over the arenas, so call it once after
/// such work, not per item. Any thread.
void giveMemoryBack();

/// Serves every block of a megabyte or more from pages of its own, handed back to the system when the block is
/// freed. Without it the C library raises that bound to the largest block freed so far (up to 32 MiB) and keeps
/// the freed room at the top of a thread's arena, where no trim reaches: one long text read on a worker thread
/// stays with the process. Call once at start, before other threads run.
void returnLargeBlocksWhenFreed();

} // namespace Platform::Heap

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The process heap as the C library keeps it.
namespace Platform::Heap
{

/// Hands the free pages of every heap arena back to the system. Freed memory otherwise stays with the process
/// after a burst of work (a launch, a run of large copies); costs a walk over the arenas, so call it once after
/// such work, not per item. Any thread.
void giveMemoryBack();

/// Gives blocks of a mebibyte or more pages of their own, handed back to the system as soon as they are freed.
/// By default the C library raises that bound to the size of each large block it frees, up to 32 MiB, so the
/// next long text or picture lands in a thread's heap, whose free top a trim leaves in place. Call once at
/// start, before other threads run.
void returnLargeBlocksWhenFreed();

} // namespace Platform::Heap

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Heap.h"

#include <cstdlib> // the C library's own headers say whether it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform::Heap
{

void giveLargeBlocksBackAtOnce()
{
#ifdef __GLIBC__
    // A fixed bound also fixes the trim bound at its default, so a thread arena's free top goes back as well.
    constexpr int largeBlockBytes = 1024 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

void giveMemoryBack()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace Platform::Heap

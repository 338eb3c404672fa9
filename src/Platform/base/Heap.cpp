// SPDX-License-Identifier: GPL-3.0-or-later
#include "Heap.h"

#include <cstdlib> // the C library's own headers say whether it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform::Heap
{

namespace
{

constexpr int largeBlockBytes = 1 << 20;

} // namespace

void returnLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    // A fixed bound also keeps the C library from raising it after each large block it frees.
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

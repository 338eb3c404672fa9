// SPDX-License-Identifier: GPL-3.0-or-later
#include "Heap.h"

#include <cstdlib> // the C library's own headers say whether it is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Platform::Heap
{

void giveMemoryBack()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace Platform::Heap

// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: any bytes must give an answer without reading outside them.
#include "Clipnest/exchange/KeyedArchive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)Clipnest::KeyedArchive::rootText({reinterpret_cast<const char*>(data), size});
    return 0;
}

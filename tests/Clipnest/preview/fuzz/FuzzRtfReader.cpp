// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/preview/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto document = Clipnest::RtfReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (document) {
        // A run holds at least one character: the reader never leaves an empty one behind.
        for (const auto& paragraph : document->paragraphs)
            for (const auto& run : paragraph.runs)
                if (run.text.empty())
                    __builtin_trap();
    }
    return 0;
}

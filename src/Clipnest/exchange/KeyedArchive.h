// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A bounded reader of the binary property lists that a keyed archiver writes, for stores of other programs:
/// it resolves the archive's root object and gives its text when that is a string (also one wrapped as a
/// mutable or attributed string), and nothing for anything else. Every offset, count, reference and length is
/// checked against the data, references are followed only so deep and never in a cycle, so any input gives an
/// answer without reading outside it. No Qt, so a fuzzer can build it alone.
namespace Clipnest::KeyedArchive
{

/// UTF-16 text of the root object; none for an archive that is damaged, holds no root or a root that is no
/// string.
std::optional<std::u16string> rootText(std::string_view archive);

} // namespace Clipnest::KeyedArchive

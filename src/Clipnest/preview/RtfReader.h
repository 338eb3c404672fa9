// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Clipnest
{

/// A small reader of the Rich Text Format as other programs put it on the clipboard: paragraphs of runs of
/// text with their character style (bold, italic, underline, strike-through, size, font, colour, super- and
/// subscript), paragraph alignment, indents and spacing. Pictures, objects, tables' structure and document
/// information are skipped. Pure C++ with no library, so it runs under the fuzzer alone; any thread.
namespace RtfReader
{

struct CharStyle
{
    bool isBold = false;
    bool isItalic = false;
    bool isUnderlined = false;
    bool isStruckOut = false;
    bool isSuperscript = false;
    bool isSubscript = false;
    int halfPoints = 0; // 0: the viewer's size
    int font = -1;      // index into Document::fonts; -1: none
    int color = 0;      // index into Document::colors; 0: the viewer's text colour
    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

struct Run
{
    std::u16string text;
    CharStyle style;
};

enum class Alignment
{
    left,
    center,
    right,
    justified,
};

struct ParagraphStyle
{
    Alignment alignment = Alignment::left;
    int leftIndent = 0; // all in twips, a twentieth of a point
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

struct Paragraph
{
    std::vector<Run> runs;
    ParagraphStyle style;
};

struct Color
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool isAuto = true;
};

struct Document
{
    std::vector<Paragraph> paragraphs;
    std::vector<Color> colors;
    std::map<int, std::string> fonts; // font number to its name, as written (Latin-1 / UTF-8 bytes)
};

/// Groups nested deeper than this are read as text of the group around them.
inline constexpr int maxDepth = 256;

/// The document in `data`, or none when it does not start as RTF ("{\rtf"). Never fails on what follows:
/// unknown words are skipped, unbalanced braces end the document early.
std::optional<Document> read(std::string_view data);

} // namespace RtfReader

} // namespace Clipnest

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RtfReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <set>
#include <utility>

namespace Clipnest::RtfReader
{

namespace
{

/// Windows-1252 from 0x80 to 0x9f; the rest of the page is Latin-1. Unassigned bytes stay as they are.
constexpr std::array<char16_t, 32> cp1252High{0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                              0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Parses RTF bytes in one forward pass into paragraphs of styled runs, a font table and a colour
// table. read() checks the opening and hands the bytes to a Reader, whose run() loop splits them
// into braces, control sequences and plain bytes. A stack of states, copied at an opening brace
// and dropped at the closing one, holds the current formatting and the destination of characters.
// Control words change the top state; byteText() and text() then send characters to a paragraph, a
// font name, the colour table or nowhere.
char16_t fromCodePage(unsigned char byte)
{
    // Only this range differs from Latin-1, whose bytes equal their code points: 0x93 is entry 19,
    // U+201C, while 0xE9 is simply U+00E9.
    if (byte >= 0x80 && byte < 0xa0)
        return cp1252High[byte - 0x80];
    return char16_t(byte);
}

// Where the characters of the current group go. It is part of the state, so a closing brace brings
// back the destination of the group around it.
enum class Destination
{
    text,
    skip,
    fontTable,
    colorTable,
};

// Everything a group inherits from its parent and gives up at its end: in "{\b x}y" the bold set
// inside is gone for the y. A setting that must outlive its group belongs in Reader instead.
struct State
{
    CharStyle style;
    ParagraphStyle paragraph;
    Destination destination = Destination::text;
    int unicodeSkip = 1;
};

/// Destinations whose content is not text of the document.
const std::set<std::string_view>& skippedDestinations()
{
    // Built once, on first use; C++ lets one thread do it while others wait. The views point at
    // string literals, which last as long as the program.
    static const std::set<std::string_view> words{"stylesheet", "info",         "pict",       "object",
                                                  "header",     "headerl",      "headerr",    "headerf",
                                                  "footer",     "footerl",      "footerr",    "footerf",
                                                  "footnote",   "xmlnstbl",     "listtable",  "listoverridetable",
                                                  "rsidtbl",    "generator",    "themedata",  "colorschememapping",
                                                  "datastore",  "latentstyles", "fldinst",    "expandedcolortbl",
                                                  "filetbl",    "revtbl",       "bkmkstart",  "bkmkend",
                                                  "nonshppict", "shp",          "private",    "userprops",
                                                  "docvar",     "template",     "annotation", "atnid",
                                                  "atnauthor",  "comment",      "keywords"};
    return words;
}

// Good for one run() only, which moves the document out. It keeps a view of the bytes, so they
// must outlive it.
class Reader
{
public:
    explicit Reader(std::string_view data) : m_data(data) {}

    Document run()
    {
        // Entry 0 exists even without a colour table, so the indices of later colours come out
        // right.
        m_document.colors.push_back(Color{});
        // text() and paragraphBreak() use the last paragraph without checking, so there must be
        // one from the start.
        m_document.paragraphs.emplace_back();
        // The opening brace of the document.
        m_position = 1;
        // The state of the outermost group. Its closing brace empties the stack and ends the loop,
        // so whatever follows the document is ignored.
        m_states.push_back(State{});
        while (m_position < m_data.size() && !m_states.empty()) {
            const char c = m_data[m_position];
            if (c == '{') {
                ++m_position;
                openGroup();
            } else if (c == '}') {
                ++m_position;
                closeGroup();
            } else if (c == '\\') {
                ++m_position;
                controlSymbolOrWord();
            } else {
                ++m_position;
                if (c == '\r' || c == '\n')
                    continue;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                byteText(static_cast<unsigned char>(c));
            }
        }
        finishColor();
        // A break opens the next paragraph at once, so text ending in \par leaves an empty one
        // behind: "a\par b\par" makes three, and the last goes. A sole paragraph stays even when
        // empty.
        if (!m_document.paragraphs.empty() && m_document.paragraphs.back().runs.empty() &&
            m_document.paragraphs.size() > 1)
            m_document.paragraphs.pop_back();
        return std::move(m_document);
    }

private:
    State& state() { return m_states.back(); }

    void openGroup()
    {
        m_skip = 0;
        // Bounds the stack whatever the input nests. Deeper braces are only counted, so that their
        // closing braces do not pop states that belong to outer groups.
        if (int(m_states.size()) >= maxDepth) {
            ++m_flattened;
            return;
        }
        // Copies the parent's state. The vector may reallocate here, so no reference from state()
        // may be kept across this call.
        m_states.push_back(m_states.back());
        m_groupStart = true;
    }

    void closeGroup()
    {
        m_skip = 0;
        // The flattened groups are the innermost ones, so their closing braces come first.
        if (m_flattened > 0) {
            --m_flattened;
            return;
        }
        // Files a font whose entry ends with the brace instead of ';'. After a ';' nothing is
        // pending and the call has no effect.
        if (state().destination == Destination::fontTable)
            finishFont();
        m_states.pop_back();
        m_groupStart = false;
    }

    // Entered just past the backslash. A letter starts a control word; any other character is a
    // complete symbol by itself.
    void controlSymbolOrWord()
    {
        if (m_position >= m_data.size())
            return;
        const char c = m_data[m_position];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            controlWord();
            return;
        }
        ++m_position;
        const bool wasGroupStart = std::exchange(m_groupStart, false);
        switch (c) {
        case '\'': {
            const int value = hexByte();
            if (value < 0)
                return;
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            byteText(static_cast<unsigned char>(value));
            return;
        }
        case '*':
            // An optional destination that this reader does not know is skipped whole.
            if (wasGroupStart) {
                // Keeps the group start alive for the word after the star, which is the one that
                // names the destination.
                m_starPending = true;
                m_groupStart = true;
            }
            return;
        case '\r':
        case '\n':
            // A backslash before a line end means the same as \par. For "\r\n" the '\n' is left to
            // run(), which drops it, so there is one break.
            paragraphBreak();
            return;
        case '~':
            text(u'\u00a0');
            return;
        case '_':
            text(u'\u2011');
            return;
        case '-':
            // An optional hyphen only marks where a word may be split, so nothing is added to the
            // text.
            return;
        case '\\':
        case '{':
        case '}':
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            byteText(static_cast<unsigned char>(c));
            return;
        default:
            return;
        }
    }

    // Reads two hex digits as 0 to 255, such as "8e" as 8 * 16 + 14 = 142, or gives -1. A
    // character that is no digit is left unread, for run() to handle as ordinary input.
    int hexByte()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            if (m_position >= m_data.size())
                return -1;
            const char c = m_data[m_position];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
            ++m_position;
        }
        return value;
    }

    // Reads letters, an optional signed number and one delimiting space, then hands them to
    // apply(): "\li-720 x" gives "li" with -720 and leaves "x" as text.
    void controlWord()
    {
        const std::size_t start = m_position;
        while (m_position < m_data.size() && m_position - start < 32 &&
               std::isalpha(static_cast<unsigned char>(m_data[m_position])))
            ++m_position;
        const std::string_view word = m_data.substr(start, m_position - start);
        bool hasParameter = false;
        bool isNegative = false;
        std::int64_t parameter = 0;
        if (m_position < m_data.size() && m_data[m_position] == '-') {
            isNegative = true;
            ++m_position;
        }
        int digits = 0;
        while (m_position < m_data.size() && std::isdigit(static_cast<unsigned char>(m_data[m_position]))) {
            // Ten digits at most enter the value, so it cannot overflow 64 bits before the clamp
            // brings it into int range. Further digits are still consumed, or they would show up
            // as text.
            if (digits < 10)
                parameter = parameter * 10 + (m_data[m_position] - '0');
            ++digits;
            hasParameter = true;
            ++m_position;
        }
        if (isNegative)
            parameter = -parameter;
        parameter = std::clamp<std::int64_t>(parameter, INT32_MIN, INT32_MAX);
        // Just one space belongs to the word; a second one is text.
        if (m_position < m_data.size() && m_data[m_position] == ' ')
            ++m_position;
        // Both marks hold for one word only, so they are cleared before it is applied.
        const bool wasGroupStart = std::exchange(m_groupStart, false);
        const bool wasStar = std::exchange(m_starPending, false);
        apply(word, hasParameter, int(parameter), wasGroupStart, wasStar);
    }

    void apply(std::string_view word, bool hasParameter, int parameter, bool isGroupStart, bool isStarred)
    {
        State& s = state();
        // For switches such as bold: \b and \b1 turn it on, \b0 turns it off.
        const bool on = !hasParameter || parameter != 0;
        if (word == "u") {
            // A Unicode character, then its stand-in for older readers, which is skipped.
            if (s.destination == Destination::text)
                text(char16_t(parameter < 0 ? parameter + 65536 : parameter));
            m_skip = s.unicodeSkip;
            return;
        }
        if (m_skip > 0) {
            // A control word counts as one character of the stand-in.
            --m_skip;
            return;
        }
        if (isGroupStart) {
            if (word == "fonttbl") {
                s.destination = Destination::fontTable;
                return;
            }
            if (word == "colortbl") {
                s.destination = Destination::colorTable;
                return;
            }
            // Inner groups copy this state and so start out skipped as well. The two tables are
            // tested earlier, so a star before them does not hide them.
            if (skippedDestinations().contains(word) || isStarred) {
                s.destination = Destination::skip;
                return;
            }
        }
        if (s.destination == Destination::fontTable) {
            // A new number starts a new entry, so the one before is filed first in case no ';'
            // ended it.
            if (word == "f" && hasParameter) {
                finishFont();
                m_fontNumber = parameter;
            }
            return;
        }
        if (s.destination == Destination::colorTable) {
            if (word == "red")
                m_color.red = std::clamp(parameter, 0, 255);
            else if (word == "green")
                m_color.green = std::clamp(parameter, 0, 255);
            else if (word == "blue")
                m_color.blue = std::clamp(parameter, 0, 255);
            else
                return;
            // One component is enough to make a real colour, with the others at 0. This is what
            // tells a written black, "\red0\green0\blue0;", from an empty entry, which stays
            // automatic.
            m_color.isAuto = false;
            m_hasColor = true;
            return;
        }
        if (s.destination == Destination::skip)
            return;

        // Table structure is flattened: a cell ends in a tab and a row in a paragraph break, so
        // cells a and b become one line, "a", tab, "b", tab. \line stays within its paragraph.
        // \pard resets only the paragraph's layout and \plain only the character style.
        if (word == "par" || word == "sect" || word == "page" || word == "row")
            paragraphBreak();
        else if (word == "line")
            text(u'\u2028');
        else if (word == "tab" || word == "cell")
            text(u'\t');
        else if (word == "pard")
            s.paragraph = ParagraphStyle{};
        else if (word == "plain")
            s.style = CharStyle{};
        else if (word == "b")
            s.style.isBold = on;
        else if (word == "i")
            s.style.isItalic = on;
        else if (word == "ul")
            s.style.isUnderlined = on;
        else if (word == "ulnone")
            s.style.isUnderlined = false;
        else if (word == "strike")
            s.style.isStruckOut = on;
        else if (word == "super")
            s.style.isSuperscript = on, s.style.isSubscript = false;
        else if (word == "sub")
            s.style.isSubscript = on, s.style.isSuperscript = false;
        else if (word == "nosupersub")
            s.style.isSuperscript = s.style.isSubscript = false;
        else if (word == "fs" && hasParameter)
            s.style.halfPoints = std::clamp(parameter, 0, 800);
        else if (word == "f" && hasParameter)
            s.style.font = parameter;
        else if (word == "cf" && hasParameter)
            s.style.color = std::max(parameter, 0);
        else if (word == "ql")
            s.paragraph.alignment = Alignment::left;
        else if (word == "qc")
            s.paragraph.alignment = Alignment::center;
        else if (word == "qr")
            s.paragraph.alignment = Alignment::right;
        else if (word == "qj")
            s.paragraph.alignment = Alignment::justified;
        else if (word == "li")
            s.paragraph.leftIndent = twips(parameter);
        else if (word == "ri")
            s.paragraph.rightIndent = twips(parameter);
        else if (word == "fi")
            s.paragraph.firstLineIndent = std::clamp(parameter, -maxTwips, maxTwips);
        else if (word == "sb")
            s.paragraph.spaceBefore = twips(parameter);
        else if (word == "sa")
            s.paragraph.spaceAfter = twips(parameter);
        else if (word == "uc")
            s.unicodeSkip = std::clamp(parameter, 0, 16);
        else if (word == "emdash")
            text(u'\u2014');
        else if (word == "endash")
            text(u'\u2013');
        else if (word == "bullet")
            text(u'\u2022');
        else if (word == "lquote")
            text(u'\u2018');
        else if (word == "rquote")
            text(u'\u2019');
        else if (word == "ldblquote")
            text(u'\u201c');
        else if (word == "rdblquote")
            text(u'\u201d');
        else if (word == "emspace")
            text(u'\u2003');
        else if (word == "enspace")
            text(u'\u2002');
    }

    // 40000 twips are 2000 points, which keeps a huge number in the input from pushing the text
    // far out of view.
    static constexpr int maxTwips = 20 * 2000;
    // Negative values become 0. The first-line indent does not use this, as it has to go below
    // zero for hanging indents.
    static int twips(int value) { return std::clamp(value, 0, maxTwips); }

    void byteText(unsigned char byte)
    {
        switch (state().destination) {
        case Destination::text:
            text(fromCodePage(byte));
            return;
        case Destination::fontTable:
            if (byte == ';')
                finishFont();
            else
                m_fontName.push_back(char(byte));
            return;
        case Destination::colorTable:
            // Only the ';' counts here: the colour itself came from control words, and other bytes
            // mean nothing.
            if (byte == ';')
                finishColor(true);
            return;
        case Destination::skip:
            return;
        }
    }

    void text(char16_t c)
    {
        if (state().destination != Destination::text)
            return;
        if (c < 0x20 && c != u'\t')
            return;
        Paragraph& paragraph = m_document.paragraphs.back();
        // The first character fixes the paragraph's layout; later layout words apply from the next
        // paragraph on.
        if (paragraph.runs.empty())
            paragraph.style = state().paragraph;
        // Styles are compared by value, so "a\b\b0 c" stays one run, while "a{\b b}c" makes three.
        if (paragraph.runs.empty() || !(paragraph.runs.back().style == state().style))
            paragraph.runs.push_back(Run{{}, state().style});
        paragraph.runs.back().text.push_back(c);
    }

    void paragraphBreak()
    {
        if (state().destination != Destination::text)
            return;
        Paragraph& last = m_document.paragraphs.back();
        // An empty paragraph never went through text(), so it gets its layout here and keeps its
        // alignment and spacing as a blank line.
        if (last.runs.empty())
            last.style = state().paragraph;
        // May move the paragraphs in memory, so `last` must not be used after this.
        m_document.paragraphs.emplace_back();
    }

    void finishFont()
    {
        if (m_fontNumber >= 0 || !m_fontName.empty()) {
            // A name without a number cannot be referred to and is dropped. The size limit bounds
            // the table whatever the input lists.
            if (m_fontNumber >= 0 && m_document.fonts.size() < 4096) {
                const auto trimmed = m_fontName.find_last_not_of(' ');
                // Trailing spaces are cut; a name of nothing but spaces becomes empty. A number
                // listed twice keeps the later name.
                m_document.fonts[m_fontNumber] = m_fontName.substr(0, trimmed == std::string::npos ? 0 : trimmed + 1);
            }
        }
        // Back to "no entry open", so a ';' followed by a closing brace files the font just once.
        m_fontNumber = -1;
        m_fontName.clear();
    }

    /// The colour table's first entry is usually empty: "auto", the viewer's own colour.
    void finishColor(bool isEntryEnd = false)
    {
        if (!isEntryEnd && !m_hasColor)
            return;
        if (isEntryEnd) {
            // The first entry replaces the preset entry 0 and is not appended. For
            // ";\red255\green0\blue0;" entry 0 stays automatic and red becomes entry 1, the one
            // \cf1 asks for.
            if (m_isFirstColor) {
                m_document.colors.front() = m_color;
                m_isFirstColor = false;
            } else if (m_document.colors.size() < 4096) {
                m_document.colors.push_back(m_color);
            }
        }
        m_color = Color{};
        m_hasColor = false;
    }

    std::string_view m_data;
    std::size_t m_position = 0;
    // Never empty while the loop in run() handles a byte; state() relies on that.
    std::vector<State> m_states;
    Document m_document;
    int m_skip = 0;
    // Open groups beyond maxDepth, which have no state of their own.
    int m_flattened = 0;
    // Set by an opening brace and cleared by the next control word or symbol; only then can a word
    // name the group's destination.
    bool m_groupStart = false;
    bool m_starPending = false;
    // The entry being read; -1 when none is open.
    int m_fontNumber = -1;
    std::string m_fontName;
    Color m_color;
    bool m_hasColor = false;
    bool m_isFirstColor = true;
};

} // namespace

std::optional<Document> read(std::string_view data)
{
    // Leading white space is cut off here, so the brace is at offset 0, as run() expects when it
    // starts at 1.
    const auto start = data.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || data.substr(start, 5) != "{\\rtf")
        return std::nullopt;
    return Reader(data.substr(start)).run();
}

} // namespace Clipnest::RtfReader

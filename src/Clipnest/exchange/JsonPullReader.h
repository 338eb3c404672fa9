// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Clipnest
{

/// A strict JSON reader that hands out one token at a time and holds only the piece of input it stands in, so a
/// file of tens of megabytes is read without a document tree and without a copy of itself. It takes exactly what
/// RFC 8259 allows, with a leading byte-order mark: ill-formed UTF-8, unpaired surrogate escapes, raw control
/// characters in strings and anything after the value are errors. Runs on its caller's thread; borrows its input.
class JsonPullReader
{
public:
    enum class Token
    {
        beginObject,
        endObject,
        beginArray,
        endArray,
        /// A member's name; the value follows as the next token.
        key,
        string,
        number,
        boolean,
        null,
        /// The end of the input after one whole value.
        end,
        error,
    };

    /// Reads `json`, which must outlive the reader.
    explicit JsonPullReader(QByteArrayView json);
    /// Reads `device` `pieceSize` bytes at a time; more than `budget` bytes end the input with `overBudget`.
    JsonPullReader(QIODevice& device, qint64 budget, qsizetype pieceSize = 1 << 20);

    /// How string values are handed out: as UTF-8 in text(), or as UTF-16 in wideText(), made in the same pass
    /// that checks the text. Keys always come as UTF-8.
    enum class Strings
    {
        utf8,
        utf16,
    };

    Token next(Strings strings = Strings::utf8);
    /// Strings longer than `length` (UTF-16 units when read as UTF-16, else bytes of the input) end the input
    /// with `stringTooLong`, read no further than a piece past it.
    void setStringLimit(qsizetype length) { m_stringLimit = length; }
    /// Passes over the rest of the value that began with `first`, however deep; false on an error.
    bool skip(Token first);

    /// The last key or string, unescaped UTF-8; valid until the next call of next().
    std::string_view text() const { return m_text; }
    /// The last string read as UTF-16; valid until the next call of next().
    QStringView wideText() const { return m_wideText; }
    double number() const { return m_number; }
    bool boolean() const { return m_boolean; }

    /// Where the error was found, in bytes from the start of the input.
    qint64 errorOffset() const { return m_errorOffset; }
    bool overBudget() const { return m_overBudget; }
    bool stringTooLong() const { return m_stringTooLong; }
    /// Whether the device failed to deliver the rest of its input.
    bool readFailed() const { return m_readFailed; }

private:
    enum class State
    {
        start,
        value,
        valueOrEnd,
        key,
        keyOrEnd,
        colon,
        commaOrEnd,
        done,
        failed,
    };

    bool refill(const char*& keep);
    /// The byte `offset` places after `from`, reading on as needed (which moves `from`), or -1 past the end.
    int byteAt(const char*& from, qsizetype offset)
    {
        return m_end - from > offset ? static_cast<unsigned char>(from[offset]) : byteAfterRefill(from, offset);
    }
    int byteAfterRefill(const char*& from, qsizetype offset);
    /// Steps over blanks; false at the end of the input.
    bool skipSpace() { return (m_p != m_end && !isSpace(*m_p)) || skipSpaceSlowly(); }
    bool skipSpaceSlowly();
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    Token value(char c, Strings strings);
    void open(bool object);
    Token close();
    template <bool wide> bool readString();
    /// The character the escape at `from[i]` stands for, stepping `i` past it; badPoint on an error.
    char32_t readEscape(const char*& from, qsizetype& i);
    static constexpr char32_t badPoint = 0xFFFFFFFF;
    bool readNumber();
    bool readLiteral(std::string_view word);
    Token fail(const char* at);
    bool failed(const char* at);

    QIODevice* m_device = nullptr;
    qint64 m_budget = 0;
    qsizetype m_pieceSize = 0;
    qint64 m_read = 0;
    bool m_ended = false;
    bool m_overBudget = false;
    bool m_readFailed = false;
    qsizetype m_stringLimit = std::numeric_limits<qsizetype>::max();
    bool m_stringTooLong = false;

    QByteArray m_buffer;
    /// Start of the bytes in hand and how much input lay before them.
    const char* m_begin = nullptr;
    qint64 m_dropped = 0;
    const char* m_p = nullptr;
    const char* m_end = nullptr;

    State m_state = State::start;
    /// How many containers are open, whether the innermost is an object, and what the ones around it are.
    qsizetype m_depth = 0;
    bool m_inObject = false;
    std::vector<bool> m_outer;
    std::string_view m_text;
    std::string m_unescaped;
    QString m_wide;
    QStringView m_wideText;
    double m_number = 0;
    bool m_boolean = false;
    qint64 m_errorOffset = -1;
};

} // namespace Clipnest

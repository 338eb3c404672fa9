// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonPullReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Clipnest
{

namespace
{

// Takes an int so that the -1 that byteAfterRefill gives at the end of input can be passed
// straight in; it counts as no digit.
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Gives 0 to 15 for a hexadecimal digit in either case and -1 for anything else, the end-of-input
// value -1 included, so readEscape needs one test for both a bad and a missing digit.
int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// How many bytes a string is read over at once.
constexpr int plainBlock = 16;

/// How many of the `plainBlock` bytes at `p` a string takes as they stand, up to the first quote, backslash,
/// control character or byte outside ASCII. With `wide`, all of them are also widened into `out`, which must
/// have room. Most of a file's bytes are read this way.
template <bool wide> int plainBytes(const char* p, char16_t* out)
{
#if defined(__SSE2__)
    // The load needs no alignment but reads 16 bytes, so the caller must have that many left
    // before the end of the buffer.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A signed comparison: the bytes outside ASCII are negative, so below a space as well.
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                     _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
    // Interleaving with zero bytes turns each byte into a 16-bit unit. All 16 units are stored
    // even when fewer count; the caller advances only by the returned number, and later writes
    // cover the rest.
    if constexpr (wide) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    }
    // One bit per byte, the lowest for the first byte. For a block starting with `ab"` the lowest
    // set bit is bit 2, so two bytes are plain.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    return mask ? std::countr_zero(mask) : plainBlock;
#else
    for (int k = 0; k < plainBlock; ++k) {
        const auto c = static_cast<unsigned char>(p[k]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
            return k;
        if constexpr (wide)
            out[k] = c;
    }
    return plainBlock;
#endif
}

// Expects a code point that is no surrogate and not above U+10FFFF, which is what readEscape hands
// over. U+00E9, for instance, takes the two-byte branch and becomes C3 A9.
void appendUtf8(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

} // namespace

// Reads the caller's bytes in place, without a copy. They must outlive the reader and the views it
// hands out, since text without escapes points straight into them.
JsonPullReader::JsonPullReader(QByteArrayView json)
    : m_begin(json.data()), m_p(json.data()), m_end(json.data() + json.size())
{}

// `budget` limits the total bytes taken from the device. The piece size is at least 1 because a
// read of zero bytes would be taken for the end of input in refill.
JsonPullReader::JsonPullReader(QIODevice& device, qint64 budget, qsizetype pieceSize)
    : m_device(&device), m_budget(budget), m_pieceSize(std::max<qsizetype>(pieceSize, 1))
{}

// Reads another piece behind the unread bytes. Everything from `keep` on survives and is moved to
// the front of the buffer, and `keep` is set to its new place. Any other pointer into the buffer,
// m_p included when it is not the one passed, is stale afterwards, which is why the token readers
// work with a start pointer and offsets. False means that no byte was added.
bool JsonPullReader::refill(const char*& keep)
{
    if (!m_device || m_ended)
        return false;
    const qsizetype keepAt = keep - m_begin;
    const qsizetype kept = m_end - keep;
    // A token longer than a piece doubles what is read next, so a long string is moved along only a few times.
    const qsizetype want = std::max(m_pieceSize, kept);
    if (m_buffer.size() < kept + want)
        m_buffer.resize(kept + want);
    char* data = m_buffer.data();
    if (kept > 0 && keepAt > 0)
        std::memmove(data, data + keepAt, static_cast<size_t>(kept));
    // Counts the bytes thrown away in front of the buffer, so that fail can still give offsets
    // from the start of the input.
    m_dropped += keepAt;
    m_begin = keep = data;
    m_end = data + kept;
    // Asks for up to one byte more than the budget allows, to tell input that just fits from input
    // that is too long. With a budget of 10 and 10 bytes read, one more byte is requested; getting
    // it makes 11 and sets m_overBudget.
    const qint64 got = m_device->read(data + kept, std::min<qint64>(want, m_budget - m_read + 1));
    if (got <= 0) {
        m_ended = true;
        // No bytes without the device being at its end counts as a failed read too, so that a
        // stalled device is not mistaken for a complete document.
        m_readFailed = got < 0 || !m_device->atEnd();
        return false;
    }
    m_read += got;
    if (m_read > m_budget) {
        m_overBudget = m_ended = true;
        return false;
    }
    // Reached only within the budget: bytes that went over it are never made visible to the
    // parser.
    m_end += got;
    return true;
}

// Gives the byte at `from + offset`, reading as many pieces as that takes, or -1 if the input ends
// before it. `from` may move, so callers must work out other pointers from it again afterwards.
int JsonPullReader::byteAfterRefill(const char*& from, qsizetype offset)
{
    while (m_end - from <= offset)
        if (!refill(from))
            return -1;
    return static_cast<unsigned char>(from[offset]);
}

bool JsonPullReader::skipSpaceSlowly()
{
    // A piece may hold nothing but white space, hence the loop. When refill is called here nothing
    // is left to keep, so the whole buffer is free for new bytes.
    for (;;) {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
        if (m_p != m_end)
            return true;
        if (!refill(m_p))
            return false;
    }
}

// Steps through the grammar as a state machine: commas and colons only change the state, and the
// loop runs on until there is a token to return. Nesting is kept in m_depth and m_outer rather
// than in recursion, so deep documents do not use up the call stack. After an error each further
// call returns the error again.
JsonPullReader::Token JsonPullReader::next(Strings strings)
{
    if (m_state == State::start) {
        m_state = State::value;
        // Editors may save a byte-order mark in front.
        if (byteAt(m_p, 0) == 0xEF) {
            if (byteAt(m_p, 1) != 0xBB || byteAt(m_p, 2) != 0xBF)
                return fail(m_p);
            m_p += 3;
        }
    }
    for (;;) {
        if (m_state == State::failed)
            return Token::error;
        // Running out of input is a proper end only once the outermost value is complete; before
        // that, the document is cut short.
        if (!skipSpace())
            return m_state == State::done ? Token::end : fail(m_p);
        const char c = *m_p;
        switch (m_state) {
        case State::start:
        case State::failed:
        case State::done:
            // In the done state, anything but white space after the outermost value is an error.
            return fail(m_p);
        case State::colon:
            if (c != ':')
                return fail(m_p);
            ++m_p;
            m_state = State::value;
            continue;
        case State::commaOrEnd:
            if (c == ',') {
                ++m_p;
                // After a comma the closing bracket is no longer accepted, as it is in keyOrEnd
                // and valueOrEnd. So `[]` passes, while `[1,]` fails on the `]`.
                m_state = m_inObject ? State::key : State::value;
                continue;
            }
            if (c != (m_inObject ? '}' : ']'))
                return fail(m_p);
            ++m_p;
            return close();
        case State::keyOrEnd:
            if (c == '}') {
                ++m_p;
                return close();
            }
            [[fallthrough]];
        case State::key:
            if (c != '"')
                return fail(m_p);
            ++m_p;
            if (!readString<false>())
                return Token::error;
            // The colon is looked for on the next call: reading on could move the bytes the key's text is in.
            m_state = State::colon;
            return Token::key;
        case State::valueOrEnd:
            if (c == ']') {
                ++m_p;
                return close();
            }
            [[fallthrough]];
        case State::value:
            return value(c, strings);
        }
    }
}

// Reads the value that starts with `c`, the byte at m_p. Containers return at once with only their
// bracket consumed; the other values are read whole and then share the state change at the end.
JsonPullReader::Token JsonPullReader::value(char c, Strings strings)
{
    Token token = Token::null;
    switch (c) {
    case '{':
        ++m_p;
        open(true);
        m_state = State::keyOrEnd;
        return Token::beginObject;
    case '[':
        ++m_p;
        open(false);
        m_state = State::valueOrEnd;
        return Token::beginArray;
    case '"':
        ++m_p;
        if (!(strings == Strings::utf16 ? readString<true>() : readString<false>()))
            return Token::error;
        token = Token::string;
        break;
    case 't':
    case 'f':
        m_boolean = c == 't';
        if (!readLiteral(m_boolean ? "true" : "false"))
            return Token::error;
        token = Token::boolean;
        break;
    case 'n':
        if (!readLiteral("null"))
            return Token::error;
        break;
    default:
        if (c != '-' && !isDigit(c))
            return fail(m_p);
        if (!readNumber())
            return Token::error;
        token = Token::number;
    }
    // A plain value may be the whole document: at depth 0 nothing more may follow it.
    m_state = m_depth == 0 ? State::done : State::commaOrEnd;
    return token;
}

// m_inObject describes the innermost container, and m_outer holds the same for those around it.
// The outermost one has nothing around it to save, so m_outer has one entry fewer than m_depth.
void JsonPullReader::open(bool object)
{
    if (m_depth++ > 0)
        m_outer.push_back(m_inObject);
    m_inObject = object;
}

JsonPullReader::Token JsonPullReader::close()
{
    // Taken before m_inObject is restored to the enclosing container's kind, since the token must
    // name the one being closed.
    const bool object = m_inObject;
    if (--m_depth > 0) {
        m_inObject = m_outer.back();
        m_outer.pop_back();
    }
    m_state = m_depth == 0 ? State::done : State::commaOrEnd;
    return object ? Token::endObject : Token::endArray;
}

// Reads a string whose opening quote is already consumed, and leaves m_p behind the closing one.
// The result is a view, in m_wideText or m_text, into a buffer that later reads reuse, so it must
// be copied to be kept.
template <bool wide> bool JsonPullReader::readString()
{
    // Keys, identifiers and the other short texts mostly end within a few blocks, plain: they are taken at once.
    if (!wide && m_end - m_p >= 3 * plainBlock) {
        int plain = 0;
        // Goes on to the next block only if all before it were plain. For `apps"` the count stops
        // at 4, the byte there is the quote, and m_p moves on by 5. Any other outcome leaves m_p
        // alone, and the general loop starts over.
        for (int block = 0; block < 3 && plain == block * plainBlock; ++block)
            plain += plainBytes<false>(m_p + plain, nullptr);
        if (plain < 3 * plainBlock && m_p[plain] == '"') {
            m_text = std::string_view(m_p, static_cast<size_t>(plain));
            m_p += plain + 1;
            return true;
        }
    }
    const char* start = m_p;
    qsizetype i = 0;
    // UTF-8 is handed out as it stands until an escape is met; from there on it is built in m_unescaped, and
    // `run` is where the bytes not yet copied there begin. UTF-16 is always built, in m_wide.
    bool escaped = false;
    qsizetype run = 0;
    qsizetype n = 0;
    char16_t* wideData = wide ? reinterpret_cast<char16_t*>(m_wide.data()) : nullptr;
    qsizetype wideRoom = wide ? m_wide.size() : 0;
    // Makes space for `units` more units after the first n. Growing at least doubles m_wide and
    // may move it, so wideData is fetched again.
    const auto room = [&](qsizetype units) {
        if (wideRoom < n + units) {
            m_wide.resize(std::max(n + units, 2 * wideRoom));
            wideData = reinterpret_cast<char16_t*>(m_wide.data());
            wideRoom = m_wide.size();
        }
        return wideData + n;
    };
    for (;;) {
        while (m_end - start - i >= plainBlock) {
            const int plain = plainBytes<wide>(start + i, wide ? room(plainBlock) : nullptr);
            i += plain;
            n += plain;
            if (plain < plainBlock)
                break;
        }
        // The limit counts UTF-16 units for wide text, but bytes as written in the file, escapes
        // included, for UTF-8.
        if ((wide ? n : i) > m_stringLimit) {
            m_stringTooLong = true;
            return failed(start + i);
        }
        if (start + i == m_end) {
            // A string may span pieces: all of it from `start` on is kept, and since i and run are
            // offsets they stay right after the move. No more input means the closing quote is
            // missing.
            if (!refill(start))
                return failed(start + i);
            continue;
        }
        const auto c = static_cast<unsigned char>(start[i]);
        if (c == '"') {
            if constexpr (wide) {
                // m_wide stays at its grown size for the next string, so only its first n units
                // belong to this one.
                m_wideText = QStringView(m_wide.constData(), n);
            } else if (escaped) {
                m_unescaped.append(start + run, static_cast<size_t>(i - run));
                m_text = m_unescaped;
            } else {
                m_text = std::string_view(start, static_cast<size_t>(i));
            }
            m_p = start + i + 1;
            return true;
        }
        char32_t point = c;
        if (c == '\\') {
            if (!wide) {
                if (!escaped) {
                    m_unescaped.clear();
                    escaped = true;
                }
                // Copies the plain bytes since the last escape. In `a\nb` this adds `a`, the
                // escape adds a line feed, run becomes 3, and the closing quote adds `b`.
                m_unescaped.append(start + run, static_cast<size_t>(i - run));
            }
            point = readEscape(start, i);
            if (point == badPoint)
                return false;
            if (!wide) {
                appendUtf8(m_unescaped, point);
                run = i;
                continue;
            }
        } else if (c < 0x20) {
            return failed(start + i);
        } else if (c < 0x80) {
            ++i;
        } else {
            // Well-formed UTF-8 only (Unicode's table 3-7): no overlong forms, surrogates or points past U+10FFFF.
            if (c < 0xC2 || c > 0xF4)
                return failed(start + i);
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            // Asking for the last byte of the sequence brings all of it into the buffer. This can
            // move `start`, so `bytes` must be taken afterwards.
            if (m_end - start - i < length && byteAt(start, i + length - 1) < 0)
                return failed(start + i);
            const auto* bytes = reinterpret_cast<const unsigned char*>(start + i);
            // Only the second byte has a narrower range after certain first bytes. ED A0 80, for
            // example, would decode to the surrogate U+D800 and is stopped by the upper bound 9F.
            const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            if (bytes[1] < low || bytes[1] > high)
                return failed(start + i);
            // Keeps the payload bits of the first byte, and each further byte adds six. For C3 A9
            // that is 3, then 3 << 6 | 0x29 = U+00E9.
            point = c & (0x7F >> length);
            for (int k = 1; k < length; ++k) {
                if ((bytes[k] & 0xC0) != 0x80)
                    return failed(start + i);
                point = point << 6 | (bytes[k] & 0x3F);
            }
            i += length;
        }
        if constexpr (wide) {
            char16_t* out = room(2);
            if (point < 0x10000) {
                out[0] = static_cast<char16_t>(point);
                ++n;
            } else {
                // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves subtracting 0x10000 first.
                // U+1F600 gives D7C0 + 7D = D83D and DC00 + 200 = DE00.
                out[0] = static_cast<char16_t>(0xD7C0 + (point >> 10));
                out[1] = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
                n += 2;
            }
        }
    }
}

// Decodes the escape whose backslash is at `start + i` and moves i past it. On failure it has
// already recorded the error and returns badPoint, leaving i as it was. `start` may move while
// digits are fetched.
char32_t JsonPullReader::readEscape(const char*& start, qsizetype& i)
{
    const auto hex4 = [&](qsizetype at) {
        int unit = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const int digit = hexValue(byteAt(start, at + k));
            if (digit < 0)
                return -1;
            unit = unit << 4 | digit;
        }
        return unit;
    };
    const int c = byteAt(start, i + 1);
    char32_t point = 0;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        point = static_cast<char32_t>(c);
        break;
    case 'b':
        point = '\b';
        break;
    case 'f':
        point = '\f';
        break;
    case 'n':
        point = '\n';
        break;
    case 'r':
        point = '\r';
        break;
    case 't':
        point = '\t';
        break;
    case 'u': {
        const int unit = hex4(i + 2);
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            failed(start + i);
            return badPoint;
        }
        point = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate counts only with its low half right behind it.
            const int trail = byteAt(start, i + 6) == '\\' && byteAt(start, i + 7) == 'u' ? hex4(i + 8) : -1;
            if (trail < 0xDC00 || trail > 0xDFFF) {
                failed(start + i);
                return badPoint;
            }
            point = 0x10000 + ((point - 0xD800) << 10) + static_cast<char32_t>(trail - 0xDC00);
            i += 6;
        }
        i += 6;
        return point;
    }
    default: {
        failed(start + i);
        return badPoint;
    }
    }
    i += 2;
    return point;
}

// Checks the JSON grammar by hand before converting, because from_chars also takes forms JSON
// forbids, such as `1.` or `.5`. Looking ahead through byteAt keeps the whole number in one piece
// of memory even when it crosses a refill.
bool JsonPullReader::readNumber()
{
    const char* start = m_p;
    qsizetype k = 0;
    // Expects c to be the byte at k. Needs at least one digit and leaves k on the first byte after
    // the run; without a digit k stays put, and so marks the error.
    const auto digits = [&](int c) {
        if (!isDigit(c))
            return false;
        while (isDigit(c))
            c = byteAt(start, ++k);
        return true;
    };
    int c = byteAt(start, 0);
    if (c == '-')
        c = byteAt(start, ++k);
    // A leading zero stands alone. In `01` the number ends after the 0, and the following call to
    // next fails on the 1.
    if (c == '0')
        ++k;
    else if (!digits(c))
        return failed(start + k);
    c = byteAt(start, k);
    if (c == '.' && !digits(byteAt(start, ++k)))
        return failed(start + k);
    c = byteAt(start, k);
    if (c == 'e' || c == 'E') {
        c = byteAt(start, ++k);
        if (c == '+' || c == '-')
            c = byteAt(start, ++k);
        if (!digits(c))
            return failed(start + k);
    }
    const auto [end, error] = std::from_chars(start, start + k, m_number);
    // Too small for a double reads as (nearly) zero; too large is an error, as standard readers have it. The
    // number is copied to end it for strtod, which reads it in the C locale whatever the program's one.
    if (error == std::errc::result_out_of_range) {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string text(start, static_cast<size_t>(k));
        m_number = strtod_l(text.c_str(), nullptr, cLocale);
        // 1e-400 comes back as 0 and is accepted, while 1e400 becomes infinite and is reported at
        // the number's first byte.
        if (!std::isfinite(m_number))
            return failed(start);
    }
    m_p = start + k;
    return true;
}

// Checks only the word itself. In `truex` the literal is accepted and the x is rejected by the
// following call to next.
bool JsonPullReader::readLiteral(std::string_view word)
{
    for (qsizetype k = 0; k < static_cast<qsizetype>(word.size()); ++k)
        if (byteAt(m_p, k) != static_cast<unsigned char>(word[static_cast<size_t>(k)]))
            return failed(m_p + k);
    m_p += word.size();
    return true;
}

// Takes the token just returned by next and passes over the rest of its value. Plain values are
// already consumed; for a container it reads up to the matching close. After the `[` of
// `[1,{"a":2}]` the depth goes 1, 2, 1, 0. A token that starts no value, such as a key, gives
// false.
bool JsonPullReader::skip(Token first)
{
    switch (first) {
    case Token::string:
    case Token::number:
    case Token::boolean:
    case Token::null:
        return true;
    case Token::beginObject:
    case Token::beginArray:
        break;
    default:
        return false;
    }
    for (qsizetype depth = 1; depth > 0;) {
        switch (next()) {
        case Token::beginObject:
        case Token::beginArray:
            ++depth;
            break;
        case Token::endObject:
        case Token::endArray:
            --depth;
            break;
        case Token::error:
        case Token::end:
            return false;
        default:
            break;
        }
    }
    return true;
}

// Only the first failure sets the offset. `at` must point into the current buffer: with 100 bytes
// dropped and `at` 5 bytes in, the offset is 105.
JsonPullReader::Token JsonPullReader::fail(const char* at)
{
    if (m_state != State::failed)
        m_errorOffset = m_dropped + (at - m_begin);
    m_state = State::failed;
    return Token::error;
}

// Lets the readers that return bool record an error and leave in one statement.
bool JsonPullReader::failed(const char* at)
{
    fail(at);
    return false;
}

} // namespace Clipnest

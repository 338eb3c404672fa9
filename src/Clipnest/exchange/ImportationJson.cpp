// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportationJson.h"

#include "Clipnest/exchange/JsonPullReader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::ImportationJson
{

namespace
{

// Turns import and export data into JSON text and back. An Encoder appends to a caller's buffer
// and needs begin first, then one item call per clip, then end; before end the text is not
// complete JSON. Going the other way, both decode functions hand a pull reader to Reader, which
// gathers one record's fields in its members, marks them in a bit mask, checks the required ones
// when the object closes and appends the record to the result. Dates travel as seconds from the
// reference moment below, in both directions.
constexpr qint64 referenceMSecs = 978'307'200'000; // 2001-01-01T00:00:00Z
// About 3,000 years either way: far beyond any clip, well inside what a QDateTime and a double hold exactly.
constexpr double maximumSeconds = 1e11;

// ---- writing ----

/// Appends JSON to a buffer. A large export writes tens of megabytes through it, so texts are copied in runs
/// and checked for what needs escaping eight bytes at a time.
class Writer
{
public:
    // Starts at the end of what the buffer already holds, so earlier text is kept. While a Writer
    // lives, the buffer's size counts spare room as well as text; nothing else may append to it
    // until the destructor has cut it back.
    explicit Writer(QByteArray& out) : m_out(out), m_cursor(out.size()) {}
    /// Gives back the room it took beyond what it wrote.
    ~Writer() { m_out.resize(m_cursor); }
    // A copy would have a cursor of its own, and its destructor would cut the buffer there, losing
    // what the other had written since.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void raw(const char* text) { put(text, static_cast<qsizetype>(std::strlen(text))); }
    // The four extra bytes are the comma, two quotes and the colon. `name` is copied unescaped, so
    // it must hold nothing that JSON escapes; `first` leaves out the comma for the first key of an
    // object.
    void key(const char* name, bool first = false)
    {
        const auto size = static_cast<qsizetype>(std::strlen(name));
        room(size + 4);
        if (!first)
            append(",", 1);
        append("\"", 1);
        append(name, size);
        append("\":", 2);
    }
    // The temporary UTF-8 array lives until the inner call returns, which is as long as the view
    // of it is needed.
    void string(const QString& text) { string(QByteArrayView(text.toUtf8())); }
    void string(QByteArrayView utf8)
    {
        static constexpr char hex[] = "0123456789abcdef";
        // Room for every byte escaped at its longest, taken once.
        room(utf8.size() * 6 + 2);
        append("\"", 1);
        // Bytes from `run` up to `p` are plain and not copied yet. They go out in one piece when
        // an escape or the end is reached.
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        const char* p = run;
        while (p != end) {
            // Eight plain bytes are passed in one step. When a block holds a special byte, or
            // fewer than eight remain, the loop goes on byte by byte until a whole block ahead is
            // plain again.
            if (end - p >= 8 && !needsEscape(p)) {
                p += 8;
                continue;
            }
            const auto c = static_cast<unsigned char>(*p);
            // Bytes of 0x80 and above count as plain too, so multi-byte UTF-8 goes out unchanged.
            if (c >= 0x20 && c != '"' && c != '\\') {
                ++p;
                continue;
            }
            // Flushes the plain run, then starts the next one after the special byte. For a"b this
            // copies a, the switch adds the escaped quote, and b goes out after the loop.
            append(run, p - run);
            run = ++p;
            switch (c) {
            case '"':
                append("\\\"", 2);
                break;
            case '\\':
                append("\\\\", 2);
                break;
            case '\n':
                append("\\n", 2);
                break;
            case '\r':
                append("\\r", 2);
                break;
            case '\t':
                append("\\t", 2);
                break;
            case '\b':
                append("\\b", 2);
                break;
            case '\f':
                append("\\f", 2);
                break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                append(escaped, sizeof escaped);
            }
            }
        }
        append(run, end - run);
        append("\"", 1);
    }
    void uuid(const QUuid& id) { string(QByteArrayView(id.toByteArray(QUuid::WithoutBraces).toUpper())); }
    void url(const QUrl& url) { string(QByteArrayView(url.toEncoded())); }
    void date(const QDateTime& date) { number(referenceSeconds(date)); }
    void number(double value)
    {
        // The shortest form of a double that reads back as the same value fits well within 32
        // characters, and it does not depend on the locale. No terminator is written, so the
        // length comes from the returned pointer.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        put(buffer, result.ptr - buffer);
    }

private:
    /// Makes sure `size` more bytes fit after the cursor; the buffer grows ahead, so this seldom resizes.
    void room(qsizetype size)
    {
        if (m_out.size() - m_cursor >= size)
            return;
        // Grows to at least double. With the cursor at 10, a size of 16 and 20 bytes asked for, 30
        // are needed and 32 are taken. An empty buffer doubles to nothing, so there the needed
        // size decides.
        m_out.resize(std::max(m_cursor + size, m_out.size() * 2));
    }
    /// Copies bytes there is room for.
    void append(const char* bytes, qsizetype size)
    {
        if (size == 0)
            return; // an absent text has no bytes at all
        std::memcpy(m_out.data() + m_cursor, bytes, static_cast<size_t>(size));
        m_cursor += size;
    }
    void put(const char* bytes, qsizetype size)
    {
        room(size);
        append(bytes, size);
    }

    /// Whether any of the eight bytes at `p` is a control character, a quote or a backslash.
    static bool needsEscape(const char* p)
    {
        // Tests eight bytes with plain arithmetic. Subtracting 0x20 sets the top bit of a smaller
        // byte: 0x0a gives 0xea and is caught, 0x41 gives 0x21 and is not. Masking with ~v drops
        // bytes that had the top bit from the start, such as 0xc3. A borrow can mark the byte
        // above a real match by mistake, but it needs that match to arise, so the yes or no stays
        // right.
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        std::uint64_t v = 0;
        // Copied rather than read through a cast pointer, because `p` may stand at an unaligned
        // address.
        std::memcpy(&v, p, sizeof v);
        const auto hasZero = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
        const std::uint64_t below = (v - ones * 0x20) & ~v & highs;
        // The exclusive or turns each byte equal to the sought character into zero, so one zero
        // test serves for both the quote and the backslash.
        return (below | hasZero(v ^ (ones * '"')) | hasZero(v ^ (ones * '\\'))) != 0;
    }

    QByteArray& m_out;
    // End of the written text. The bytes between it and the buffer's size are room, with no
    // meaning yet.
    qsizetype m_cursor;
};

// ---- reading ----

using Token = JsonPullReader::Token;

// The values serve as bit positions in the mask with which Reader::read notes the lists it has
// met.
enum class Section
{
    none,
    apps,
    folders,
    items,
};

// One set for all three kinds of record, so `name`, `id` and `createdAt` are shared between them.
// The values are bit positions in Reader's `unsigned` mask, so they must stay below its width of
// 32 bits.
enum class Field
{
    unknown,
    name,
    bundleId,
    bundleUrl,
    id,
    icon,
    color,
    createdAt,
    string,
    appBundleId,
    appName,
    appBundleUrl,
    itemType,
    pbType,
    collectionId,
    contentLinkTitle,
    contentLinkUrl,
};

struct FieldKey
{
    std::string_view key;
    Field field = Field::unknown;
};

// The key tables follow the order in which Encoder writes the fields, which lets fieldOf hit at
// its first comparison. Another order would still be read correctly, with more comparisons.
constexpr FieldKey appKeys[] = {{"name", Field::name}, {"bundleId", Field::bundleId}, {"bundleUrl", Field::bundleUrl}};
constexpr FieldKey folderKeys[] = {{"id", Field::id},
                                   {"name", Field::name},
                                   {"icon", Field::icon},
                                   {"color", Field::color},
                                   {"createdAt", Field::createdAt}};
constexpr FieldKey itemKeys[] = {
    {"id", Field::id},
    {"string", Field::string},
    {"createdAt", Field::createdAt},
    {"appBundleId", Field::appBundleId},
    {"appName", Field::appName},
    {"appBundleUrl", Field::appBundleUrl},
    {"itemType", Field::itemType},
    {"pbType", Field::pbType},
    {"collectionId", Field::collectionId},
    {"name", Field::name},
    {"contentLinkTitle", Field::contentLinkTitle},
    {"contentLinkUrl", Field::contentLinkUrl},
};

// `none` gives an empty span, so the searches over it end without a step; fieldOf then does not
// reach its division by the table's size.
std::span<const FieldKey> keysOf(Section section)
{
    switch (section) {
    case Section::apps:
        return appKeys;
    case Section::folders:
        return folderKeys;
    case Section::items:
        return itemKeys;
    case Section::none:
        break;
    }
    return {};
}

/// The field `key` names; `next` is where the search starts, and is left after the key found, because files
/// mostly give the fields in one order.
Field fieldOf(Section section, std::string_view key, size_t& next)
{
    const std::span<const FieldKey> keys = keysOf(section);
    for (size_t n = 0; n < keys.size(); ++n) {
        // Wraps round, so every key is tried once wherever the search starts. After `collectionId`
        // at index 8, `next` is 9; if the following clip begins with `id`, indexes 9, 10 and 11
        // are tried before 0 matches. `next` may equal the size, or come from a longer table,
        // since the remainder brings it back into range.
        const size_t at = (next + n) % keys.size();
        if (keys[at].key == key) {
            next = at + 1;
            return keys[at].field;
        }
    }
    return Field::unknown;
}

// The way back from fieldOf, for error messages. The section is needed because the tables differ
// in the fields they hold.
QLatin1StringView keyOf(Section section, Field field)
{
    for (const FieldKey& known : keysOf(section))
        if (known.field == field)
            return QLatin1StringView(known.key.data(), static_cast<qsizetype>(known.key.size()));
    return {};
}

QLatin1StringView nameOf(Section section)
{
    switch (section) {
    case Section::apps:
        return "apps"_L1;
    case Section::folders:
        return "folders"_L1;
    case Section::items:
        return "items"_L1;
    case Section::none:
        break;
    }
    return {};
}

Section sectionOf(std::string_view key)
{
    for (const Section section : {Section::apps, Section::folders, Section::items})
        if (std::string_view(nameOf(section).data(), static_cast<size_t>(nameOf(section).size())) == key)
            return section;
    return Section::none;
}

/// Whether a field's text is kept as it stands, so the reader hands it over as UTF-16 straight away; the others
/// are looked up or parsed from their UTF-8.
bool isPlainText(Field field)
{
    // Must name the same fields that takeString reads through wideText(). `appName`, `appBundleId`
    // and `pbType` are left out although they are texts too: their UTF-8 bytes are the key by
    // which an Interner finds them.
    switch (field) {
    case Field::name:
    case Field::bundleId:
    case Field::icon:
    case Field::color:
    case Field::string:
    case Field::contentLinkTitle:
        return true;
    default:
        return false;
    }
}

// These may be missing or null. `name` is optional for a clip but required for an application or a
// collection, hence the section.
bool isOptional(Field field, Section section)
{
    return section == Section::items &&
           (field == Field::name || field == Field::contentLinkTitle || field == Field::contentLinkUrl);
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// The value of each hexadecimal digit, -1 for every other character below 256.
constexpr std::array<signed char, 256> hexDigits = [] {
    std::array<signed char, 256> digits{};
    for (int c = 0; c < 256; ++c)
        digits[static_cast<size_t>(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                                         : -1);
    return digits;
}();

/// "8-4-4-4-12" hexadecimal digits in either case, from UTF-8 or UTF-16 text.
template <typename Char> std::optional<QUuid> uuidFrom(const Char* text, qsizetype size)
{
    // The length is tested first, so the fixed positions after it are within the text.
    if (size != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    const auto digit = [&](qsizetype i) {
        // Made unsigned so that a char above 0x7f does not become a negative index. A UTF-16 unit
        // of 256 or more is outside the table and counts as no digit.
        const auto c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        return c < 256 ? hexDigits[c] : -1;
    };
    std::array<char, 16> bytes{};
    int bad = 0;
    size_t n = 0;
    // Where each pair of digits begins, stepping over the dashes at 8, 13, 18 and 23. The pair
    // "a0" gives 10 and 0, joined as the byte 0xa0.
    for (const qsizetype i : {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34}) {
        const int high = digit(i), low = digit(i + 1);
        // A wrong character gives -1, whose sign bit survives every later "or". One test after the
        // loop therefore covers all 32 digits, and the bytes made from a wrong one are thrown
        // away.
        bad |= high | low;
        bytes[n++] = static_cast<char>(high << 4 | low);
    }
    if (bad < 0)
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), 16));
}

std::optional<ItemType> itemTypeFrom(std::string_view text)
{
    // The names are converted to UTF-8 once, on the first call, so each clip costs a few byte
    // comparisons. The match is exact, including case.
    static const auto names = [] {
        std::array<QByteArray, allItemTypes.size()> utf8;
        for (size_t i = 0; i < allItemTypes.size(); ++i)
            utf8[i] = rawValue(allItemTypes[i]).toUtf8();
        return utf8;
    }();
    for (size_t i = 0; i < names.size(); ++i)
        if (text == std::string_view(names[i].constData(), static_cast<size_t>(names[i].size())))
            return allItemTypes[i];
    return std::nullopt;
}

struct TextHash
{
    using is_transparent = void;
    // With `is_transparent` here and in the table's comparison, a lookup takes the view as it is,
    // without building a std::string. This relies on a string and a view of the same text having
    // the same hash, which the standard promises.
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

/// Texts that repeat from clip to clip (application, types, collection) are converted once and share one copy,
/// which keeps a large file's clips small in memory. Bounded, so a file of all-different values costs no more
/// than without it.
template <typename Value> class Interner
{
public:
    // Gives null when `make` refuses the text; such a text is not kept. Copy the value before the
    // next call: one handed out from the spare slot is overwritten by the next text that finds the
    // table full.
    template <typename Make> const Value* get(std::string_view text, Make make)
    {
        // Most files take turns among a few applications and collections: those are found without hashing.
        for (const Entry* entry : m_recent)
            if (entry && entry->first == text)
                return &entry->second;
        const auto found = m_values.find(text);
        if (found != m_values.end())
            return &remember(&*found)->second;
        std::optional<Value> value = make(text);
        if (!value)
            return nullptr;
        // Once 512 values are held, new texts are converted on each meeting and stay out of both
        // the table and the recent list. Those already held are still found.
        if (m_values.size() >= 512) {
            m_spare = std::move(*value);
            return &m_spare;
        }
        return &remember(&*m_values.emplace(std::string(text), std::move(*value)).first)->second;
    }

private:
    using Entry = std::pair<const std::string, Value>;

    const Entry* remember(const Entry* entry)
    {
        // A ring of eight: the ninth entry takes the place of the first. A hit in the ring returns
        // before this is called, so no entry stands in it twice.
        m_recent[m_nextRecent++ % m_recent.size()] = entry;
        return entry;
    }

    std::unordered_map<std::string, Value, TextHash, std::equal_to<>> m_values;
    /// Stay valid: the table's nodes never move, and nothing is erased.
    std::array<const Entry*, 8> m_recent{};
    size_t m_nextRecent = 0;
    Value m_spare;
};

std::optional<QUrl> parseUrl(std::string_view text)
{
    // The empty text is the empty location of an unknown application, which the store can hold.
    QUrl url(fromUtf8(text), QUrl::StrictMode);
    // QUrl counts an empty URL as invalid, so without the first test an empty text would be
    // refused.
    if (!text.empty() && !url.isValid())
        return std::nullopt;
    return url;
}

/// Builds an Importation straight from the JSON reader's tokens, without a document tree, so memory stays near
/// the size of the result. The first broken rule stops the read with its message.
class Reader
{
public:
    explicit Reader(JsonPullReader& in) : m_in(in) {}

    // Complete when read() returns true. After a failure it may still hold the records read before
    // the error.
    Importation result;
    QString error;

    bool read()
    {
        Token token = m_in.next();
        if (token != Token::beginObject)
            return token == Token::error ? invalid() : fail(u"The file does not hold an object"_s);
        unsigned sections = 0;
        // Unknown keys are passed over with their values, so a file with further top-level entries
        // still reads. The three lists may come in any order, and a list that comes twice adds its
        // records after the earlier ones.
        while ((token = m_in.next()) == Token::key) {
            const Section section = sectionOf(m_in.text());
            token = m_in.next();
            if (section == Section::none) {
                if (!m_in.skip(token))
                    return invalid();
                continue;
            }
            sections |= bit(section);
            if (!readList(section, token))
                return false;
        }
        if (token != Token::endObject)
            return invalid();
        // Each list must be present, though it may be empty. The check waits until the object has
        // closed because the order is free.
        for (const Section section : {Section::apps, Section::folders, Section::items})
            if (!(sections & bit(section)))
                return fail(u"The file has no \"%1\""_s.arg(nameOf(section)));
        // Text after the closing brace fails the file. invalid() returns false, so it sets the
        // message and the result at once.
        return m_in.next() == Token::end || invalid();
    }

private:
    static unsigned bit(Section section) { return 1u << static_cast<unsigned>(section); }
    static unsigned bit(Field field) { return 1u << static_cast<unsigned>(field); }

    bool readList(Section section, Token token)
    {
        // Takes `token` by reference, so it judges the token current when it is called: the one in
        // place of the list, or the one that ended the loop.
        const auto notAList = [&] {
            return token == Token::error ? invalid()
                                         : fail(u"\"%1\" does not hold a list of objects"_s.arg(nameOf(section)));
        };
        if (token != Token::beginArray)
            return notAList();
        while ((token = m_in.next()) == Token::beginObject)
            if (!readRecord(section))
                return false;
        return token == Token::endArray || notAList();
    }

    bool readRecord(Section section)
    {
        // Forgetting which fields were seen is enough for the required ones: their members keep
        // the last record's values, but finishRecord refuses a record that did not set them anew.
        // The optional ones have no such check and must be emptied here.
        m_seen = 0;
        m_name.reset();
        m_linkTitle.reset();
        m_linkUrl.reset();
        Token token;
        while ((token = m_in.next()) == Token::key) {
            // The field has to be known before the value is fetched, since it decides whether the
            // reader hands the text over as UTF-16 or UTF-8.
            const Field field = fieldOf(section, m_in.text(), m_nextKey);
            token = m_in.next(isPlainText(field) ? JsonPullReader::Strings::utf16 : JsonPullReader::Strings::utf8);
            if (field == Field::unknown) {
                if (!m_in.skip(token))
                    return invalid();
                continue;
            }
            if (!take(section, field, token))
                return false;
        }
        return token == Token::endObject ? finishRecord(section) : invalid();
    }

    bool take(Section section, Field field, Token token)
    {
        // `createdAt` takes a number, every other field a string, and the optional ones null as
        // well. A `break` leads to the wrong-type message at the end. If a key is repeated, the
        // later value replaces the earlier.
        switch (token) {
        case Token::string:
            if (field == Field::createdAt)
                break;
            if (!takeString(field, m_in.text()))
                return false;
            m_seen |= bit(field);
            return true;
        case Token::number:
            if (field != Field::createdAt)
                break;
            if (const auto date = dateFromReferenceSeconds(m_in.number()))
                m_createdAt = *date;
            else
                return fail(u"The date %1 is out of range"_s.arg(m_in.number()));
            m_seen |= bit(field);
            return true;
        case Token::null:
            if (!isOptional(field, section))
                break;
            // Null counts as not given, and takes back a value the same record gave earlier.
            m_seen &= ~bit(field);
            if (field == Field::name)
                m_name.reset();
            else if (field == Field::contentLinkTitle)
                m_linkTitle.reset();
            else
                m_linkUrl.reset();
            return true;
        case Token::error:
            return invalid();
        default:
            break;
        }
        return fail(u"\"%1\" has a value of the wrong type"_s.arg(keyOf(section, field)));
    }

    // `text` is the UTF-8 form, used by the fields isPlainText() rejects; the others take
    // wideText(). Gives false after setting the message.
    bool takeString(Field field, std::string_view text)
    {
        switch (field) {
        case Field::name:
            m_name = m_in.wideText().toString();
            return true;
        case Field::bundleId:
            m_bundleId = m_in.wideText().toString();
            return true;
        case Field::icon:
            m_icon = m_in.wideText().toString();
            return true;
        case Field::color:
            m_color = m_in.wideText().toString();
            return true;
        case Field::string:
            if (Importation::isOversized(m_in.wideText()))
                return fail(Importation::oversizedClipMessage());
            m_string = m_in.wideText().toString();
            return true;
        case Field::contentLinkTitle:
            m_linkTitle = m_in.wideText().toString();
            return true;
        case Field::appBundleId:
            m_appBundleId = intern(m_appBundleIds, text);
            return true;
        case Field::appName:
            m_appName = intern(m_appNames, text);
            return true;
        case Field::pbType:
            m_pbType = intern(m_pbTypes, text);
            return true;
        case Field::bundleUrl:
        case Field::appBundleUrl:
        case Field::contentLinkUrl: {
            // All three URL fields share one table. `bundleUrl` and `appBundleUrl` also share
            // `m_url`, which works because no kind of record has both.
            const QUrl* url = m_urls.get(text, parseUrl);
            if (!url)
                return fail(u"\"%1\" is not a URL"_s.arg(fromUtf8(text)));
            if (field == Field::contentLinkUrl)
                m_linkUrl = *url;
            else
                m_url = *url;
            return true;
        }
        case Field::id: {
            // Parsed directly, unlike `collectionId` below: a clip's own id is not expected to
            // repeat, so remembering it would only fill a table.
            const auto id = uuidFrom(text.data(), static_cast<qsizetype>(text.size()));
            if (!id)
                return notAnIdentifier(text);
            m_id = *id;
            return true;
        }
        case Field::collectionId: {
            const QUuid* id = m_uuids.get(
                text, [](std::string_view t) { return uuidFrom(t.data(), static_cast<qsizetype>(t.size())); });
            if (!id)
                return notAnIdentifier(text);
            m_collectionId = *id;
            return true;
        }
        case Field::itemType: {
            const auto type = itemTypeFrom(text);
            if (!type)
                return fail(u"\"%1\" is not a kind of clip"_s.arg(fromUtf8(text)));
            m_itemType = *type;
            return true;
        }
        // Not reached from take(), which turns a string for `createdAt` away, while readRecord
        // skips unknown fields.
        case Field::createdAt:
        case Field::unknown:
            break;
        }
        return true;
    }

    bool notAnIdentifier(std::string_view text) { return fail(u"\"%1\" is not an identifier"_s.arg(fromUtf8(text))); }

    static QString intern(Interner<QString>& interner, std::string_view text)
    {
        // The conversion always yields a value, so the pointer is not null. The copy shares its
        // characters with the table, as QString does until one of them is changed.
        return *interner.get(text, [](std::string_view t) { return std::optional<QString>(fromUtf8(t)); });
    }

    bool invalid()
    {
        // A text over the reader's limit also ends as an error token, but the file may be sound
        // JSON, so the user is told about the size instead.
        if (m_in.stringTooLong())
            return fail(Importation::oversizedClipMessage());
        return fail(u"The file is not valid JSON (at byte %1)"_s.arg(m_in.errorOffset()));
    }

    bool fail(const QString& message)
    {
        // The first message stays, as it is the closest to the cause.
        if (error.isEmpty())
            error = message;
        return false;
    }

    bool require(Section section, std::initializer_list<Field> fields, const char* what)
    {
        // Names the first missing field in the order of the list, for example: A clip has no
        // "string".
        for (const Field field : fields)
            if (!(m_seen & bit(field)))
                return fail(u"A %1 has no \"%2\""_s.arg(QLatin1StringView(what), keyOf(section, field)));
        return true;
    }

    bool finishRecord(Section section)
    {
        switch (section) {
        case Section::apps:
            if (!require(section, {Field::name, Field::bundleId, Field::bundleUrl}, "application"))
                return false;
            // `m_name` can be dereferenced because require() saw its bit, and take() refuses null
            // for the name of an application or a collection.
            result.apps.push_back({std::move(*m_name), m_bundleId, m_url});
            return true;
        case Section::folders:
            if (!require(section, {Field::id, Field::name, Field::icon, Field::color, Field::createdAt}, "collection"))
                return false;
            result.folders.push_back({m_id, std::move(*m_name), m_icon, m_color, m_createdAt});
            return true;
        case Section::items:
            // The values further down are given by position and must follow the order in which
            // Importation::Item declares its members. Several neighbours are QStrings, so two
            // swapped ones would still compile.
            if (!require(section,
                         {Field::id, Field::string, Field::createdAt, Field::appBundleId, Field::appName,
                          Field::appBundleUrl, Field::itemType, Field::pbType, Field::collectionId},
                         "clip"))
                return false;
            // Every field is moved: the next clip must set the required ones again, and the optional ones are
            // reset before it.
            result.items.emplace_back(m_id, std::move(m_string), m_createdAt, std::move(m_appBundleId),
                                      std::move(m_appName), std::move(m_url), m_itemType, std::move(m_pbType),
                                      m_collectionId, std::move(m_name), std::move(m_linkTitle), std::move(m_linkUrl));
            return true;
        case Section::none:
            break;
        }
        return true;
    }

    JsonPullReader& m_in;
    unsigned m_seen = 0;
    // Carried from record to record, so a file with a steady order of keys is matched at the first
    // try.
    size_t m_nextKey = 0;

    // From here to `m_linkUrl` lie the values of the record being read, shared by the three kinds
    // and handed over by finishRecord.
    QUuid m_id;
    QUuid m_collectionId;
    std::optional<QString> m_name;
    QString m_bundleId;
    QUrl m_url;
    QString m_icon;
    QString m_color;
    QDateTime m_createdAt;
    QString m_string;
    QString m_appBundleId;
    QString m_appName;
    ItemType m_itemType = ItemType::text;
    QString m_pbType;
    std::optional<QString> m_linkTitle;
    std::optional<QUrl> m_linkUrl;

    // They last for the whole read, so a text is shared across all clips of the file. What the
    // result holds keeps its own share and outlives them.
    Interner<QString> m_appBundleIds;
    Interner<QString> m_appNames;
    Interner<QString> m_pbTypes;
    Interner<QUrl> m_urls;
    Interner<QUuid> m_uuids;
};

tl::expected<Importation, ExchangeError> readAll(JsonPullReader& in)
{
    // No text of the file is longer than its longest clip, so the reader stops at once on a larger one.
    in.setStringLimit(Importation::maximumClipBytes);
    Reader reader(in);
    bool read = false;
    try {
        read = reader.read();
    } catch (const std::exception& exception) {
        // Running out of memory is all that can escape the reader; it fails the file like any other error.
        reader.error = QString::fromUtf8(exception.what());
    }
    // Every failure gets the same kind here; decode() from a device replaces it when the device or
    // the size was the real cause.
    if (!read)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::undecodable, reader.error});
    return std::move(reader.result);
}

} // namespace

double referenceSeconds(const QDateTime& date)
{
    // Negative for moments before the reference. One and a half seconds after it is 1500
    // milliseconds, written as 1.5.
    return static_cast<double>(date.toMSecsSinceEpoch() - referenceMSecs) / 1000.0;
}

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    // NaN needs the first test, because it compares as not greater than the limit. The limit also
    // keeps the product below in range: 1e11 seconds are 1e14 milliseconds, which fit in 64 bits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > maximumSeconds)
        return std::nullopt;
    // Rounded, not cut off: a fraction such as .001 has no exact double, and a product just under
    // a whole millisecond would otherwise lose one.
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + referenceMSecs, Qt::UTC);
}

std::optional<QUuid> canonicalUuid(QStringView text)
{
    // The same parser as for the file's ids, here reading UTF-16 units directly.
    return uuidFrom(text.utf16(), text.size());
}

// Keeps a reference, so the buffer must outlive the encoder.
Encoder::Encoder(QByteArray& out) : m_out(out) {}

// Leaves the `items` list and the outer object open for item() and end(). The Writer is gone on
// return, so the buffer's size is again exactly its text.
void Encoder::begin(const std::vector<Importation::App>& apps, const std::vector<Importation::Folder>& folders)
{
    Writer w(m_out);
    w.raw("{");
    w.key("apps", true);
    w.raw("[");
    for (size_t i = 0; i < apps.size(); ++i) {
        const Importation::App& app = apps[i];
        w.raw(i ? ",{" : "{");
        w.key("name", true);
        w.string(app.name);
        w.key("bundleId");
        w.string(app.bundleId);
        w.key("bundleUrl");
        w.url(app.bundleUrl);
        w.raw("}");
    }
    w.raw("]");
    w.key("folders");
    w.raw("[");
    for (size_t i = 0; i < folders.size(); ++i) {
        const Importation::Folder& folder = folders[i];
        w.raw(i ? ",{" : "{");
        w.key("id", true);
        w.uuid(folder.id);
        w.key("name");
        w.string(folder.name);
        w.key("icon");
        w.string(folder.icon);
        w.key("color");
        w.string(folder.color);
        w.key("createdAt");
        w.date(folder.createdAt);
        w.raw("}");
    }
    w.raw("]");
    w.key("items");
    w.raw("[");
}

void Encoder::item(const Importation::Item& item)
{
    // The encoded forms are named locals so that they last until the call at the end has written
    // them.
    const QByteArray id = item.id.toByteArray(QUuid::WithoutBraces).toUpper();
    const QByteArray string = item.string.toUtf8();
    const QByteArray appBundleId = item.appBundleId.toUtf8();
    const QByteArray appName = item.appName.toUtf8();
    const QByteArray appBundleUrl = item.appBundleUrl.toEncoded();
    const QByteArray itemType = rawValue(item.itemType).toUtf8();
    const QByteArray pbType = item.pbType.toUtf8();
    const QByteArray collectionId = item.collectionId.toByteArray(QUuid::WithoutBraces).toUpper();
    const QByteArray name = item.name.value_or(QString()).toUtf8();
    const QByteArray linkTitle = item.contentLinkTitle.value_or(QString()).toUtf8();
    const QByteArray linkUrl = item.contentLinkUrl.value_or(QUrl()).toEncoded();
    EncodedItem encoded{id,          string,  item.createdAt.toMSecsSinceEpoch(),
                        appBundleId, appName, appBundleUrl,
                        itemType,    pbType,  collectionId};
    // Set if the clip has a name, even an empty one: an empty name is written as "", an absent one
    // leaves the key out. The title and the link are treated alike.
    if (item.name)
        encoded.name = name;
    if (item.contentLinkTitle)
        encoded.contentLinkTitle = linkTitle;
    if (item.contentLinkUrl)
        encoded.contentLinkUrl = linkUrl;
    // `this->` is needed because the parameter `item` hides the method of that name.
    this->item(encoded);
}

void Encoder::item(const EncodedItem& item)
{
    Writer w(m_out);
    // The count runs across calls, so each clip but the first is preceded by a comma.
    w.raw(m_items++ ? ",{" : "{");
    w.key("id", true);
    w.string(item.id);
    w.key("string");
    w.string(item.string);
    w.key("createdAt");
    // The same sum as referenceSeconds(), from milliseconds directly, so no QDateTime has to be
    // made for it.
    w.number(static_cast<double>(item.createdAtMSecs - referenceMSecs) / 1000.0);
    w.key("appBundleId");
    w.string(item.appBundleId);
    w.key("appName");
    w.string(item.appName);
    w.key("appBundleUrl");
    w.string(item.appBundleUrl);
    w.key("itemType");
    w.string(item.itemType);
    w.key("pbType");
    w.string(item.pbType);
    w.key("collectionId");
    w.string(item.collectionId);
    // Absent values are left out rather than written as null; the reader takes both as not given.
    if (item.name) {
        w.key("name");
        w.string(*item.name);
    }
    if (item.contentLinkTitle) {
        w.key("contentLinkTitle");
        w.string(*item.contentLinkTitle);
    }
    if (item.contentLinkUrl) {
        w.key("contentLinkUrl");
        w.string(*item.contentLinkUrl);
    }
    w.raw("}");
}

void Encoder::end()
{
    // Closes the list and the object begin() opened. With no clips between, the list is simply
    // empty.
    m_out.append("]}");
}

QByteArray encode(const Importation& importation)
{
    QByteArray out;
    // An estimate to save regrowth, not a limit: 1,000 clips reserve 400,064 bytes, and longer
    // texts make the buffer grow.
    out.reserve(64 + static_cast<qsizetype>(importation.items.size()) * 400);
    Encoder encoder(out);
    encoder.begin(importation.apps, importation.folders);
    for (const Importation::Item& item : importation.items)
        encoder.item(item);
    encoder.end();
    return out;
}

tl::expected<Importation, ExchangeError> decode(QByteArrayView bytes)
{
    JsonPullReader in(bytes);
    return readAll(in);
}

tl::expected<Importation, ExchangeError> decode(QIODevice& device, qint64 maximumSize)
{
    JsonPullReader in(device, maximumSize);
    auto result = readAll(in);
    // Asked before the result is returned, since input cut short by the size limit or by a failed
    // read can look like broken JSON. These causes replace whatever readAll() reported, the size
    // first.
    if (in.overBudget())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::tooLarge, {}});
    if (in.readFailed())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::unreadable, device.errorString()});
    return result;
}

} // namespace Clipnest::ImportationJson

// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyedArchive.h"

#include <cstdint>
#include <vector>

namespace Clipnest::KeyedArchive
{

namespace
{

// Reads the text of a keyed archive's root object straight from the bytes of a binary property
// list, without building a tree. BinaryPlist::open() must succeed before other calls, since it
// sets the entry sizes and table bounds they compute with. From there object() turns a reference
// into a bounds-checked Object, which string(), uid(), element() and value() interpret by its
// marker. rootText() uses these to check the archiver name and find the root's UID, then hands
// over to Resolver, which follows UIDs through the $objects array until it meets a string or gives
// up.
constexpr std::string_view magic = "bplist00";
constexpr size_t trailerSize = 32;
// Wrappers of a string (a mutable string inside an attributed one ...) nest a few levels at most.
constexpr int maximumDepth = 16;

// Kinds as they stand in the high four bits of an object's first byte; the low four bits are split
// off as the count.
enum Marker : uint8_t
{
    integerMarker = 0x10,
    asciiMarker = 0x50,
    utf16Marker = 0x60,
    uidMarker = 0x80,
    arrayMarker = 0xA0,
    dictMarker = 0xD0,
};

/// One object of the list: its marker, its element count and where its payload starts.
struct Object
{
    uint8_t marker = 0;
    // The unit depends on the marker: bytes for ASCII, 16-bit units for UTF-16, elements for an
    // array, key and value pairs for a dictionary, and for a UID its byte length less one.
    uint64_t count = 0;
    size_t payload = 0;
};

class BinaryPlist
{
public:
    explicit BinaryPlist(std::string_view data) : m_data(data) {}

    bool open()
    {
        // At least 8 + 32 = 40 bytes, so the subtraction that places the trailer cannot wrap.
        if (m_data.size() < magic.size() + trailerSize || m_data.substr(0, magic.size()) != magic)
            return false;
        const size_t trailer = m_data.size() - trailerSize;
        m_offsetSize = byte(trailer + 6);
        m_refSize = byte(trailer + 7);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        const auto count = number(trailer + 8, 8), top = number(trailer + 16, 8), table = number(trailer + 24, 8);
        if (!count || !top || !table)
            return false;
        m_objectCount = *count;
        m_top = *top;
        m_table = *table;
        // The offset table lies between the objects and the trailer, one entry per object.
        if (m_table < magic.size() || m_table > trailer || m_objectCount == 0 || m_top >= m_objectCount ||
            m_objectCount > (trailer - m_table) / m_offsetSize)
            return false;
        return true;
    }

    uint64_t top() const { return m_top; }

    std::optional<Object> object(uint64_t ref) const
    {
        // With ref below the object count, which open() held to the room in the table, the product
        // in the next step cannot overflow.
        if (ref >= m_objectCount)
            return std::nullopt;
        const auto offset = number(m_table + ref * m_offsetSize, m_offsetSize);
        if (!offset || *offset < magic.size() || *offset >= m_table)
            return std::nullopt;
        size_t at = static_cast<size_t>(*offset);
        Object object;
        object.marker = byte(at) & 0xF0;
        uint64_t count = byte(at) & 0x0F;
        ++at;
        const bool counted = object.marker == asciiMarker || object.marker == utf16Marker ||
                             object.marker == arrayMarker || object.marker == dictMarker;
        if (counted && count == 0x0F) {
            // A longer count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (at >= m_table || (byte(at) & 0xF0) != integerMarker)
                return std::nullopt;
            // The low four bits are a power of two. The bytes 5F 11 01 00 give a width of 2 and a
            // count of 256, and the payload starts four bytes after the marker.
            const int width = 1 << (byte(at) & 0x0F);
            if (width > 8)
                return std::nullopt;
            const auto longer = number(at + 1, width);
            if (!longer)
                return std::nullopt;
            count = *longer;
            at += 1 + static_cast<size_t>(width);
        }
        object.count = count;
        object.payload = at;
        // The other readers index the payload without checks of their own, so an object whose
        // payload overruns must not leave here.
        if (!fits(object))
            return std::nullopt;
        return object;
    }

    std::optional<std::u16string> string(const Object& object) const
    {
        std::u16string text;
        if (object.marker == asciiMarker) {
            // The count was held to the bytes present by fits(), so a forged one cannot ask for a
            // huge allocation. An empty string gives an empty text, which differs from no result.
            text.reserve(object.count);
            for (uint64_t i = 0; i < object.count; ++i)
                text.push_back(static_cast<char16_t>(byte(object.payload + i) & 0x7F));
            return text;
        }
        if (object.marker == utf16Marker) {
            text.reserve(object.count);
            for (uint64_t i = 0; i < object.count; ++i) {
                const size_t at = object.payload + 2 * i;
                // Big-endian units: the bytes 20 AC become 0x20AC.
                text.push_back(static_cast<char16_t>(byte(at) << 8 | byte(at + 1)));
            }
            return text;
        }
        return std::nullopt;
    }

    std::optional<uint64_t> uid(const Object& object) const
    {
        if (object.marker != uidMarker)
            return std::nullopt;
        // Marker byte 0x80 means one byte and 0x81 two. Widths above 8 are refused by number().
        return number(object.payload, static_cast<int>(object.count) + 1);
    }

    /// The reference of an array's element `index`.
    std::optional<uint64_t> element(const Object& array, uint64_t index) const
    {
        if (array.marker != arrayMarker || index >= array.count)
            return std::nullopt;
        return number(array.payload + index * m_refSize, m_refSize);
    }

    /// The reference of the value under the string key `key`.
    std::optional<uint64_t> value(const Object& dict, std::u16string_view key) const
    {
        if (dict.marker != dictMarker)
            return std::nullopt;
        // All key references come first, then all value references in the same order: with 3 pairs
        // and one-byte references, the value of key 1 lies at payload + 4. A key that is damaged
        // or no string is passed over, and the first match wins.
        for (uint64_t i = 0; i < dict.count; ++i) {
            const auto keyRef = number(dict.payload + i * m_refSize, m_refSize);
            const auto keyObject = keyRef ? object(*keyRef) : std::nullopt;
            const auto text = keyObject ? string(*keyObject) : std::nullopt;
            if (text && *text == key)
                return number(dict.payload + (dict.count + i) * m_refSize, m_refSize);
        }
        return std::nullopt;
    }

private:
    uint8_t byte(size_t at) const { return static_cast<uint8_t>(m_data[at]); }

    /// A big-endian number of `width` bytes at `at`, when it lies inside the data.
    std::optional<uint64_t> number(uint64_t at, int width) const
    {
        // Compares the width with what is left rather than adding it to the position, which could
        // wrap for a huge value from the data.
        if (width < 1 || width > 8 || at > m_data.size() || static_cast<uint64_t>(width) > m_data.size() - at)
            return std::nullopt;
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | byte(static_cast<size_t>(at) + i);
        return value;
    }

    /// Whether the object's payload ends before the offset table.
    bool fits(const Object& object) const
    {
        // A long count is read against the end of the data, not the table, so the payload may
        // start past the table; without this the subtraction would wrap.
        if (object.payload > m_table)
            return false;
        const uint64_t room = m_table - object.payload;
        switch (object.marker) {
        case asciiMarker:
            return object.count <= room;
        // Dividing the room, rather than multiplying the count, keeps a count near the 64-bit
        // limit from wrapping into a small one.
        case utf16Marker:
            return object.count <= room / 2;
        case uidMarker:
            return object.count + 1 <= room;
        case arrayMarker:
            return object.count <= room / m_refSize;
        case dictMarker:
            return object.count <= room / m_refSize / 2;
        default:
            return true; // other kinds are never read
        }
    }

    // A view only: the archive's bytes must outlive this object.
    std::string_view m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    uint64_t m_objectCount = 0;
    uint64_t m_top = 0;
    // Start of the offset table, and so also the end of the area objects may occupy.
    uint64_t m_table = 0;
};

class Resolver
{
public:
    Resolver(const BinaryPlist& plist, Object objects) : m_plist(plist), m_objects(objects) {}

    /// The text of the archived object `uid`, unwrapping string wrappers.
    std::optional<std::u16string> text(uint64_t uid, int depth)
    {
        if (depth > maximumDepth || uid == 0) // entry 0 is the archive's nil
            return std::nullopt;
        for (const uint64_t seen : m_path)
            if (seen == uid)
                return std::nullopt;
        // Holds just the chain of UIDs now being followed, so meeting one again means a cycle; it
        // is popped on the way back.
        m_path.push_back(uid);
        auto result = resolve(uid, depth);
        m_path.pop_back();
        return result;
    }

private:
    std::optional<std::u16string> resolve(uint64_t uid, int depth)
    {
        // A UID is an index into the $objects array, not a reference of the property list, so it
        // is translated through that array first.
        const auto ref = m_plist.element(m_objects, uid);
        const auto object = ref ? m_plist.object(*ref) : std::nullopt;
        if (!object)
            return std::nullopt;
        if (auto direct = m_plist.string(*object))
            return direct;
        for (const std::u16string_view key : {u"NS.string", u"NSString"}) {
            const auto inner = m_plist.value(*object, key);
            const auto innerObject = inner ? m_plist.object(*inner) : std::nullopt;
            if (!innerObject)
                continue;
            if (auto direct = m_plist.string(*innerObject))
                return direct;
            // Once a key leads to a UID, its outcome is final, even when it yields no text; the
            // second key is not tried then.
            if (const auto next = m_plist.uid(*innerObject))
                return text(*next, depth + 1);
        }
        return std::nullopt;
    }

    const BinaryPlist& m_plist;
    Object m_objects;
    std::vector<uint64_t> m_path;
};

} // namespace

std::optional<std::u16string> rootText(std::string_view archive)
{
    BinaryPlist plist(archive);
    if (!plist.open())
        return std::nullopt;
    const auto top = plist.object(plist.top());
    if (!top)
        return std::nullopt;
    const auto archiverRef = plist.value(*top, u"$archiver");
    const auto archiver = archiverRef ? plist.object(*archiverRef) : std::nullopt;
    const auto archiverName = archiver ? plist.string(*archiver) : std::nullopt;
    if (!archiverName || *archiverName != u"NSKeyedArchiver")
        return std::nullopt;
    const auto objectsRef = plist.value(*top, u"$objects");
    const auto topsRef = plist.value(*top, u"$top");
    const auto objects = objectsRef ? plist.object(*objectsRef) : std::nullopt;
    const auto tops = topsRef ? plist.object(*topsRef) : std::nullopt;
    // $top needs no marker check, as value() finds nothing in an object that is no dictionary.
    if (!objects || objects->marker != arrayMarker || !tops)
        return std::nullopt;
    const auto rootRef = plist.value(*tops, u"root");
    const auto rootObject = rootRef ? plist.object(*rootRef) : std::nullopt;
    // The root must be a UID; a string stored directly under this key gives no text.
    const auto root = rootObject ? plist.uid(*rootObject) : std::nullopt;
    if (!root)
        return std::nullopt;
    return Resolver(plist, *objects).text(*root, 0);
}

} // namespace Clipnest::KeyedArchive

// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchTokenizer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>
#include <vector>

namespace Platform::SearchTokenizer
{

namespace
{

constexpr int trigramLength = 3;
constexpr int pairLength = 2;
/// The buffers kept between texts give back what one very long text made them take.
constexpr std::size_t keptCapacity = 1 << 16;

/// The code point at `text[at]` and its length in bytes. A byte that starts no valid sequence stands for
/// itself, above every code point, so that any text cuts into characters the same way each time.
std::pair<std::uint32_t, int> decode(const unsigned char* text, int at, int size)
{
    const unsigned char lead = text[at];
    if (lead < 0x80)
        return {lead, 1};
    const int length = lead >= 0xf0 && lead < 0xf8 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || at + length > size)
        return {0x110000u + lead, 1};
    std::uint32_t code = lead & (0x7fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((text[at + i] & 0xc0) != 0x80)
            return {0x110000u + lead, 1};
        code = (code << 6) | (text[at + i] & 0x3fu);
    }
    return {code, length};
}

/// The trigrams of one text seen so far, by their three characters in 21 bits each, kept with one added so
/// that 0 marks a free slot. It grows with the trigrams that differ, not with the text: a long text repeats
/// most of its trigrams.
class SeenTrigrams
{
public:
    /// Forgets every trigram. Only the slots taken are cleared: most texts are short, and clearing the whole
    /// table before each would cost more than reading them.
    void clear()
    {
        if (m_slots.size() > keptCapacity) {
            m_slots = {};
            m_taken = {};
        }
        if (m_slots.empty())
            m_slots.assign(initialSlots, 0);
        for (const std::size_t slot : m_taken)
            m_slots[slot] = 0;
        m_taken.clear();
    }

    /// True the first time `key` is given.
    bool insert(std::uint64_t key)
    {
        if ((m_taken.size() + 1) * 2 > m_slots.size())
            grow();
        const std::size_t slot = find(m_slots, key + 1);
        if (m_slots[slot] != 0)
            return false;
        m_slots[slot] = key + 1;
        m_taken.push_back(slot);
        return true;
    }

private:
    static constexpr std::size_t initialSlots = 1024;

    /// The slot that holds `stored`, or the free one where it belongs.
    static std::size_t find(const std::vector<std::uint64_t>& slots, std::uint64_t stored)
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t slot = (stored * 0x9e3779b97f4a7c15ull) >> 40 & mask;
        while (slots[slot] != 0 && slots[slot] != stored)
            slot = (slot + 1) & mask;
        return slot;
    }

    void grow()
    {
        std::vector<std::uint64_t> larger(m_slots.size() * 2, 0);
        for (std::size_t& slot : m_taken) {
            const std::uint64_t stored = m_slots[slot];
            slot = find(larger, stored);
            larger[slot] = stored;
        }
        m_slots = std::move(larger);
    }

    std::vector<std::uint64_t> m_slots;
    /// Where the trigrams of this text went, in the order they came.
    std::vector<std::size_t> m_taken;
};

int create(void*, const char**, int, Fts5Tokenizer** tokenizer)
{
    // The tokenizer has no state and no options; FTS5 only needs a pointer that is not null.
    static char instance;
    *tokenizer = reinterpret_cast<Fts5Tokenizer*>(&instance);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int))
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Queries keep every trigram they ask for; only what is indexed drops repeats.
    const bool once = flags & FTS5_TOKENIZE_DOCUMENT;
    // Kept from one text to the next, as a clip's entry is several texts and a store writes many entries.
    thread_local SeenTrigrams seen;
    if (once)
        seen.clear();
    // The last three characters, read as the text goes, in 21 bits each: a long text costs no buffer of its own
    // length.
    constexpr std::uint64_t twoCharacters = (std::uint64_t(1) << 42) - 1;
    constexpr std::uint64_t threeCharacters = (std::uint64_t(1) << 63) - 1;
    std::uint64_t key = 0;
    // Where the last two characters start.
    int second = 0;
    int third = 0;
    int read = 0;
    for (int at = 0; at < size;) {
        const int first = second;
        second = third;
        third = at;
        if (bytes[at] < 0x80) {
            key = (key << 21 | bytes[at]) & threeCharacters;
            ++at;
        } else {
            const auto [code, length] = decode(bytes, at, size);
            key = (key << 21 | code) & threeCharacters;
            at += length;
        }
        if (++read < trigramLength)
            continue;
        if (once && !seen.insert(key))
            continue;
        if (const int rc = token(context, 0, text + first, at - first, first, at); rc != SQLITE_OK)
            return rc;
    }
    // The last two characters, which begin no trigram, as a token of their own: a two-character search is then
    // the prefix query of its pair, finding every text that holds it, at the end or before a third character.
    // A query of two characters asks for that pair.
    const bool indexesPair = once ? read >= pairLength : read == pairLength;
    if (!indexesPair)
        return SQLITE_OK;
    const std::uint64_t pairKey = std::uint64_t(1) << 63 | (key & twoCharacters);
    if (once && !seen.insert(pairKey))
        return SQLITE_OK;
    return token(context, 0, text + second, size - second, second, size);
}

/// "distinct_pairs": every pair of adjacent characters of an indexed text, each once; a query of two characters
/// is its pair, and any other query asks for no token.
int tokenizePairs(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
                  int (*token)(void*, int, const char*, int, int, int))
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const bool indexes = flags & FTS5_TOKENIZE_DOCUMENT;
    thread_local SeenTrigrams seen;
    if (indexes)
        seen.clear();
    constexpr std::uint64_t twoCharacters = (std::uint64_t(1) << 42) - 1;
    std::uint64_t key = 0;
    int previous = 0;
    int read = 0;
    for (int at = 0; at < size;) {
        const int start = at;
        if (bytes[at] < 0x80) {
            key = (key << 21 | bytes[at]) & twoCharacters;
            ++at;
        } else {
            const auto [code, length] = decode(bytes, at, size);
            key = (key << 21 | code) & twoCharacters;
            at += length;
        }
        if (++read >= pairLength && indexes && seen.insert(key))
            if (const int rc = token(context, 0, text + previous, at - previous, previous, at); rc != SQLITE_OK)
                return rc;
        previous = start;
    }
    if (indexes || read != pairLength)
        return SQLITE_OK;
    return token(context, 0, text, size, 0, size);
}

fts5_api* fts5Of(sqlite3* database)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

} // namespace

bool install(sqlite3* database)
{
    fts5_api* api = fts5Of(database);
    if (!api || api->iVersion < 2)
        return false;
    fts5_tokenizer trigrams{create, destroy, tokenize};
    fts5_tokenizer pairs{create, destroy, tokenizePairs};
    return api->xCreateTokenizer(api, "distinct_trigrams", nullptr, &trigrams, nullptr) == SQLITE_OK &&
           api->xCreateTokenizer(api, "distinct_pairs", nullptr, &pairs, nullptr) == SQLITE_OK;
}

} // namespace Platform::SearchTokenizer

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
/// that 0 marks a free slot.
class SeenTrigrams
{
public:
    /// Forgets every trigram and makes room for `count`.
    void reset(std::size_t count)
    {
        std::size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        if (m_slots.capacity() > std::max(slots, keptCapacity))
            m_slots = {};
        m_slots.assign(slots, 0);
    }

    /// True the first time `key` is given.
    bool insert(std::uint64_t key)
    {
        const std::uint64_t stored = key + 1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = (stored * 0x9e3779b97f4a7c15ull) >> 40 & mask;; slot = (slot + 1) & mask) {
            if (m_slots[slot] == stored)
                return false;
            if (m_slots[slot] == 0) {
                m_slots[slot] = stored;
                return true;
            }
        }
    }

private:
    std::vector<std::uint64_t> m_slots;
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
    // Kept from one text to the next, as a clip's entry is several texts and a store writes many entries.
    thread_local std::vector<int> starts;
    thread_local std::vector<std::uint32_t> codes;
    if (starts.capacity() > keptCapacity) {
        starts = {};
        codes = {};
    }
    starts.clear();
    codes.clear();
    for (int at = 0; at < size;) {
        const auto [code, length] = decode(bytes, at, size);
        starts.push_back(at);
        codes.push_back(code);
        at += length;
    }
    starts.push_back(size);
    const int count = static_cast<int>(codes.size()) - trigramLength + 1;
    if (count <= 0)
        return SQLITE_OK;
    // Queries keep every trigram they ask for; only what is indexed drops repeats.
    const bool once = flags & FTS5_TOKENIZE_DOCUMENT;
    thread_local SeenTrigrams seen;
    if (once)
        seen.reset(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        const std::uint64_t key =
            std::uint64_t(codes[n]) << 42 | std::uint64_t(codes[n + 1]) << 21 | std::uint64_t(codes[n + 2]);
        if (once && !seen.insert(key))
            continue;
        const int start = starts[n];
        const int end = starts[n + trigramLength];
        if (const int rc = token(context, 0, text + start, end - start, start, end); rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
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
    fts5_tokenizer tokenizer{create, destroy, tokenize};
    return api->xCreateTokenizer(api, "distinct_trigrams", nullptr, &tokenizer, nullptr) == SQLITE_OK;
}

} // namespace Platform::SearchTokenizer

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

/// The FTS5 tokenizer "distinct_trigrams" of the search tables: every run of three characters of a text, as
/// the built-in trigram tokenizer without case folding gives them, but each only once per text it indexes.
/// A search table that keeps no positions loses nothing by it, and writing an entry costs about half as much.
/// The last two characters of a text are one more token, so that a prefix query of two characters finds
/// every text holding them; a query of two characters is that one token.
/// "distinct_pairs", for the tables that answer a search of two characters, has every pair of adjacent
/// characters of a text once; a query of two characters is its pair.
namespace Platform::SearchTokenizer
{

/// Makes the tokenizers known to `database`; false when its FTS5 cannot be reached.
bool install(sqlite3* database);

} // namespace Platform::SearchTokenizer

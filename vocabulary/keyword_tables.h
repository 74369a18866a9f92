// The seven keyword tables: ordered selections of the keyword descriptors (full
// copies), built once at start-up by KW::initialise_global_tables (globals.h)
// and read-only afterwards (exposed as const references). Which table a word is looked up in decides which
// dispatcher runs it:
//   keyword_table                   all 261 ids; source of display names only
//   primitive_table                 the 168 constructors; only copied into the next two
//   zero_argument_constructor_table constructors used as a bare value
//   parametric_constructor_table    constructors used as a call name(...)
//   prefix_utility_table            ids 168-256 as a pre-fix call name(target, ...)
//   transform_grammar_table         transforms, colours and ID applied in place as post-fix
//   postfix_member_table            post-fix members producing a result
// No two aliases of the vocabulary share a key, so table order changes only
// the cost of a lookup, never its result.
#pragma once

#include <string>
#include <vector>

#include "vocabulary/keyword.h"

extern const KeywordTable& keyword_table;
extern const KeywordTable& primitive_table;
extern const KeywordTable& zero_argument_constructor_table;
extern const KeywordTable& parametric_constructor_table;
extern const KeywordTable& prefix_utility_table;
extern const KeywordTable& transform_grammar_table;
extern const KeywordTable& postfix_member_table;

namespace KW {

// Display name of an id from keyword_table ("T : TRANSLATE"); "UNKNOWN" for an
// id the table does not hold (KEYWORD_NONE, negative ids) or an empty table.
std::string keyword_display_name(KeywordId id);

// Ids of each table in table order (the order the tables are built in).
std::vector<KeywordId> keyword_table_ids();
std::vector<KeywordId> primitive_table_ids();
std::vector<KeywordId> prefix_utility_table_ids();
std::vector<KeywordId> transform_grammar_table_ids();
std::vector<KeywordId> postfix_member_table_ids();

// Copies of the descriptors store[id] for the given ids, in that order.
KeywordTable copy_descriptors(const std::vector<KeywordDescriptor>& store, const std::vector<KeywordId>& ids);

}  // namespace KW

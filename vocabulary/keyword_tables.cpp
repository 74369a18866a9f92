#include "vocabulary/keyword_tables.h"

#include <initializer_list>

#include "vocabulary/keyword_ids.h"
#include "vocabulary/vocabulary_texts.h"

namespace {

// A run of consecutive ids, both ends included.
struct IdRun {
    KeywordId first;
    KeywordId last;
};

void append_runs(std::vector<KeywordId>& ids, std::initializer_list<IdRun> runs) {
    for (const IdRun run : runs) {
        for (KeywordId id = run.first; id <= run.last; ++id) ids.push_back(id);
    }
}

// The 24 repeat ids (id = 181 + 4 * kind + mode) ordered by mode first and kind
// second: the six kinds LINEAR, RADIAL-RING, CARTESIAN-GRID, GENERAL-INSTANCE,
// AXIS-SPIRAL, BUTTERFLY in the AUTO mode, then FAST, UNION and VECTOR.
void append_repeat_block(std::vector<KeywordId>& ids) {
    constexpr KeywordId first_repeat = KW::ID_AUTO_LINEAR;
    constexpr KeywordId modes = 4;
    constexpr KeywordId kinds = 6;
    for (KeywordId mode = 0; mode < modes; ++mode) {
        for (KeywordId kind = 0; kind < kinds; ++kind) ids.push_back(first_repeat + modes * kind + mode);
    }
}

}  // namespace

namespace KW {

std::vector<KeywordId> primitive_table_ids() {
    // The 121 solids first, then the 47 shapes.
    std::vector<KeywordId> ids;
    append_runs(ids, {{47, 61},   {63, 63},   {62, 62},   {64, 107},  {117, 122}, {108, 114}, {123, 126},
                      {115, 116}, {127, 127}, {131, 131}, {128, 130}, {135, 137}, {132, 134}, {138, 148},
                      {150, 151}, {149, 149}, {152, 167}, {0, 38},    {42, 43},   {39, 41},   {44, 46}});
    return ids;
}

std::vector<KeywordId> keyword_table_ids() {
    std::vector<KeywordId> ids = primitive_table_ids();
    append_runs(ids, {{168, 180}});
    append_repeat_block(ids);
    append_runs(ids, {{205, 239}, {245, 256}, {240, 244}, {257, 260}});
    return ids;
}

std::vector<KeywordId> prefix_utility_table_ids() {
    std::vector<KeywordId> ids;
    append_runs(ids, {{168, 179}, {205, 209}, {180, 180}});
    append_repeat_block(ids);
    append_runs(ids, {{210, 239}, {245, 256}, {240, 244}});
    return ids;
}

std::vector<KeywordId> transform_grammar_table_ids() {
    std::vector<KeywordId> ids;
    append_runs(ids, {{168, 179}, {205, 209}, {244, 244}});
    return ids;
}

std::vector<KeywordId> postfix_member_table_ids() {
    std::vector<KeywordId> ids;
    append_runs(ids, {{145, 148}, {150, 151}, {149, 149}, {152, 157}, {180, 180}});
    append_repeat_block(ids);
    append_runs(ids, {{210, 215}, {224, 239}, {216, 223}, {240, 243}, {257, 260}});
    return ids;
}

KeywordTable copy_descriptors(const std::vector<KeywordDescriptor>& store, const std::vector<KeywordId>& ids) {
    KeywordTable table;
    table.reserve(ids.size());
    for (const KeywordId id : ids) {
        if (id >= 0 && static_cast<std::size_t>(id) < store.size())
            table.push_back(store[static_cast<std::size_t>(id)]);
    }
    return table;
}

std::string keyword_display_name(KeywordId id) {
    // The table is not in id order: scan it, never index it by id.
    for (const KeywordDescriptor& descriptor : keyword_table) {
        if (descriptor.id == id) return descriptor.name;
    }
    return std::string(TEXT::unknown_keyword);
}

}  // namespace KW

// Splitting a count-prefixed polygon mesh into one mesh per run of
// consecutive faces with equal tag (operand number, planar-set number). The
// parts are assembled in process-wide scratch lists that keep their capacity
// between calls; one split at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/msh.h"
#include "core/integer_list.h"

struct SplitScratch {
    DoubleList positions;  // x, y, z of each part vertex
    DoubleList colours;    // RGBA of each part vertex
    IntegerList faces;     // the part's face list
    IntegerList O;         // the part's per-face entries
    IntegerList G;
    IntegerList F;
    IntegerList K;
    std::vector<std::int32_t> part_vertex;  // per source vertex: its number in the part, -1 when not in it
    std::vector<std::int32_t> placed;       // source vertices placed in the part, in order
    IntegerList runs;                                         // tag value of every run of the current split
};

// Created at start-up: every list with capacity 20 and count 0, the vertex tables empty.
extern SplitScratch split_scratch;

namespace POST {

// One mesh per maximal run of equal consecutive tags (one tag a face), in
// face order; a value met in two separate runs gives two parts. No vertices:
// empty result; no tags, T < 0, no faces or a single tag value: one copy of
// the mesh.
std::vector<MSH> split_by_tag(const MSH& mesh, const std::vector<std::int32_t>& tags);

// The runs split_by_tag cuts the mesh into, as faces first ... first + count
// - 1, with the offsets build_tag_part takes; no runs when split_by_tag would
// give no part or one copy of the mesh. Parts built one at a time from the
// runs are split_by_tag's, without all of them being held at once.
struct TagRuns {
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> count;
    std::vector<std::int32_t> offsets;
};
TagRuns tag_runs(const MSH& mesh, const std::vector<std::int32_t>& tags);

// The mesh of faces first ... first + count - 1; offsets[f] is where face f's
// vertex ids start after the first vertex id of face 0. A single face keeps
// repeated vertices; several faces store each vertex once, in order of first use.
MSH build_tag_part(const MSH& mesh, std::int32_t first, std::int32_t count, const std::vector<std::int32_t>& offsets);

// Back to the start-up state: every list capacity 20 and count 0, vertex tables released.
void reset_split_scratch();

}  // namespace POST

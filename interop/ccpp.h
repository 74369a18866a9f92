// CCPP: the precomputed prefix record. A self-contained snapshot of the state
// an evaluated script prefix leaves in its root frame: every value and entity
// of the store, the script parameters, the arrays and maps with their links,
// the root variables, the result and the identifier registry. Every link is
// flattened into an index, so the record points into no store; it is copied
// by value, restored into any number of fresh evaluations, and printed.
//
// Key to the short section names used below and in the text dump:
//   I L D B C S   INT, LNG, DBL, BLN, CHR, STR values
//   3D 2D         meshes and outlines (full copies, no host link)
//   AT AD AR AP A0 AK AI   per array: element type, dimension count, extents,
//                 root array of a view (-1 for roots and generic arrays),
//                 offset (-1 generic), count, start in the typed section
//                 (root) / element entity indices (generic) / nothing (view)
//   MK MV         per map: keys, value entity indices
//   ET ED EI      per entity: type code, scope depth, value index
//   VN VI         per root variable: name, entity index
//   TI            identifier registry (entry 0 the reserved empty name)
//   R             entity index of the prefix's result
// An entity index ("E index") counts the script parameters' entities first,
// then the store's entities in store order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/msh.h"
#include "core/shp.h"

struct DTS;

struct CCPP {
    std::uint8_t active = 0;  // 1 when the record holds a state
    std::uint8_t empty = 1;   // always the opposite of active
    std::string source;       // the prefix text that was evaluated
    std::int32_t mode = -1;   // mesh_mode when the prefix was evaluated; -1 unset

    std::vector<std::int32_t> ints;    // I
    std::vector<std::int64_t> longs;   // L
    std::vector<double> doubles;       // D
    std::vector<bool> bools;           // B
    std::vector<char> chars;           // C
    std::vector<std::string> strings;  // S
    std::vector<MSH> meshes;           // 3D
    std::vector<SHP> outlines;         // 2D

    std::vector<std::int32_t> array_types;                 // AT
    std::vector<std::int32_t> array_dimension_counts;      // AD
    std::vector<std::vector<std::int32_t>> array_extents;  // AR
    std::vector<std::int32_t> array_roots;                 // AP
    std::vector<std::int32_t> array_offsets;               // A0
    std::vector<std::int32_t> array_counts;                // AK
    std::vector<std::vector<std::int32_t>> array_items;    // AI

    std::vector<std::vector<std::string>> map_keys;     // MK
    std::vector<std::vector<std::int32_t>> map_values;  // MV

    std::vector<std::int32_t> entity_types;   // ET
    std::vector<std::int32_t> entity_depths;  // ED
    std::vector<std::int32_t> entity_values;  // EI

    std::vector<std::string> variable_names;      // VN
    std::vector<std::int32_t> variable_entities;  // VI

    std::vector<std::string> identifiers;  // TI
    std::int32_t result = -1;              // R

    // Member-wise copy (meshes and outlines copied, serial numbers kept).
    static CCPP copy(const CCPP& source);
    // Member-wise assignment; self-assignment changes nothing.
    static CCPP& assign(CCPP& target, const CCPP& source);
    // Releases every section and the source text; the record is then default.
    static void destroy(CCPP& record);

    // Fills every section and R from an evaluated root frame (its parameter
    // set and store); active, empty, source and mode are left to the caller.
    // Always true.
    static bool capture(DTS* frame, CCPP& record);

    // Rebuilds the record's values, entities, arrays, maps, variables, result
    // and (with at least two names) identifier registry into the root frame of
    // a fresh evaluation. Indices outside their section (and array counts
    // beyond the values the record holds) restore as null. A root that only
    // views still reach (no entity names it) is rebuilt without an entity; a
    // view whose root index is broken prints "CCPP-INVARIANT-VIOLATION!" and
    // restores as null. Always true.
    static bool restore(DTS* frame, const CCPP& record);

    // The prefix file: a 112-byte header of 28 little-endian int32 counts
    // (R and mode among them), then the sections in the record's order.
    // to_bytes: false for an inactive record, one whose parallel sections
    // differ in length, or one too large for 32-bit counts.
    static bool to_bytes(const CCPP& record, std::string& bytes);
    // Reads a whole file image into a default record and marks it active;
    // false (the record left default) unless every count is non-negative,
    // the repeated counts agree, the image is exactly as long as announced,
    // every length list fills its block and every mesh and outline is whole
    // and well formed.
    static bool from_bytes(CCPP& record, std::string_view bytes);
    // Writes an active record ("wb"); false when inactive or the file does
    // not open, with no file touched. True once it opened.
    static bool write_file(const CCPP& record, const std::string& path);
    // False for an empty path, a missing file, one shorter than the header,
    // one that does not open or does not pass the checks of from_bytes.
    static bool read_file(CCPP& record, const std::string& path);
    // A record filled by read_file: active on success, default otherwise.
    static CCPP load(const std::string& path);

    // The readable dump: a summary line of section sizes, then one line per
    // section; every line ends with a line feed.
    static std::string to_text(const CCPP& record);
};

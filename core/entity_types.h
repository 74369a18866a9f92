// Names of the entity type codes in the forms in which they are printed and
// read, and the shared value cells of type values. Indexed by type code 0 to 13.
// The tables are inline constants so that they exist before any other global
// of a translation unit that includes this header is initialised.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Number of entity type codes (ET 0 ... UNDEFINED 13).
inline constexpr std::size_t entity_type_count = 14;

// entity_type_codes: codes 0 to 13, each at its own position.
// entity_type_names: long names ("ET", "MSH", ..., "UNDEFINED").
// entity_type_short_names: short names used in texts and signatures ("T", "3D", ..., "UDEF").
// entity_type_labels: labels read by function definitions ("ENT", "G3", "G2", "ENUM", others "").
// ---- generated: transcribed by a script from the project's entity type table
// (code, long name, short name, label per row); to regenerate, rerun the
// transcription over that table and replace the block up to "end generated". ----
inline const std::vector<std::int32_t> entity_type_codes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
inline const std::vector<std::string> entity_type_names = {
    "ET",         // 0
    "MSH",        // 1
    "SHP",        // 2
    "INT",        // 3
    "DBL",        // 4
    "LNG",        // 5
    "BLN",        // 6
    "CHR",        // 7
    "STR",        // 8
    "ENM",        // 9
    "ARY",        // 10
    "MAP",        // 11
    "VOID",       // 12
    "UNDEFINED",  // 13
};
inline const std::vector<std::string> entity_type_short_names = {
    "T",     // 0
    "3D",    // 1
    "2D",    // 2
    "I",     // 3
    "D",     // 4
    "L",     // 5
    "B",     // 6
    "C",     // 7
    "S",     // 8
    "E",     // 9
    "A",     // 10
    "M",     // 11
    "VOID",  // 12
    "UDEF",  // 13
};
inline const std::vector<std::string> entity_type_labels = {
    "ENT",   // 0
    "G3",    // 1
    "G2",    // 2
    "",      // 3
    "",      // 4
    "",      // 5
    "",      // 6
    "",      // 7
    "",      // 8
    "ENUM",  // 9
    "",      // 10
    "",      // 11
    "",      // 12
    "",      // 13
};
// ---- end generated ----

// Shared value records of type values: cell k holds k. An ET-typed entity for
// type code k points at cell k instead of owning a value; never freed, never written.
inline constinit std::array<std::int32_t, entity_type_count> entity_type_value_cells = {0, 1, 2, 3,  4,  5,  6,
                                                                                        7, 8, 9, 10, 11, 12, 13};

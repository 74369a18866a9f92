// Globals of the kernel that exist before the entry point runs: constants, the
// colour palette, the byte-order flag, texts, the keyword vocabulary and its
// tables, the axis and angle specifier lists, the statement and control tables,
// and the containers other subsystems fill later.
//
// Everything that needs building is built by the one start-up initialiser
// KW::initialise_global_tables in globals.cpp, in this order (objects that own
// storage are destroyed at exit in the reverse order):
//    1-2  pi, two_pi, negative_infinity; colour_palette       (compile-time constants);
//         attribute_palette
//    3    host_is_big_endian from endian_probe
//    4    generator_text, version_text, base64_alphabet
//    6    degrees_to_radians, radians_to_degrees, golden_ratio (compile-time constants)
//    8    distinct_count_table (distinct_count_capacity zeros)
//    9    axis_specifier_codes, axis_specifier_names, angle_specifier_codes, angle_specifier_names
//   10    the 261 keyword descriptors (alias blocks, ids 47-167, 0-46, 168-260), then
//         keyword_table, primitive_table, zero_argument_constructor_table,
//         parametric_constructor_table, prefix_utility_table, transform_grammar_table,
//         postfix_member_table (keyword_tables.h)
//   11    profile_step_label, option_alias_table, parameter_type_prefixes (all empty);
//         the entity type tables are inline constants of vocabulary/entity_types.h
//   12    statement_kind_tags, control_statement_openers, profile_log, log_section_names
//
// Start-up globals that are NOT defined here: each is defined next to the code
// that owns its record type, with the initial state stated for it, by the
// developer of that subsystem:
//   step 4   viewer_matrix_script, viewer_style_sheet, viewer_shader_setup_script (web viewer, export/webgl)
//   step 5   hull_node_pools (five pointer registries, member operations, builtins/members);
//            tessellator_pools (eight pointer registries, post-processing, post/)
//   step 7   clip_queue, clip_scratch_lists, polygon_id_table, node_pool_blocks,
//            index_blocks, index_block_live_counts (BSP boolean engine, csg/)
//   step 8   planar_set_key_index, planar_set_lists, tag_split_buffers,
//            weld_grid_buffers (post-processing, post/)
//   statement_kind_names, statement_kind_ids: the front end's statement-kind
//            tables beside statement_kind_tags (frontend/, with its classifier)
// distinct_count_table and distinct_count_capacity are plain int32 data and are
// defined here; the post-processing uses, grows and resets them.
//
// None of these globals may be read during the static initialisation of another
// translation unit: C++ does not order initialisation across units.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "vocabulary/keyword.h"
#include "vocabulary/keyword_tables.h"
#include "vocabulary/specifiers.h"

// ---- mathematical constants (64-bit IEEE doubles) ----
inline constexpr double pi = 3.141592653589793;
inline constexpr double two_pi = 6.283185307179586;
inline constexpr double negative_infinity = -std::numeric_limits<double>::infinity();
// One double division each, from the stored pi.
inline constexpr double degrees_to_radians = pi / 180.0;
inline constexpr double radians_to_degrees = 180.0 / pi;
inline constexpr double golden_ratio = 1.618033988749895;

// ---- colour palette: 16 RGBA colours, colour k at positions 4k to 4k+3 ----
inline constexpr std::size_t colour_palette_colours = 16;
inline constexpr std::array<double, 4 * colour_palette_colours> colour_palette = {
    //  R     G     B     A
    0.25, 0.5,  1.0,  1.0,  // 0
    1.0,  0.75, 0.0,  1.0,  // 1
    0.5,  0.75, 0.25, 1.0,  // 2
    0.75, 0.25, 0.5,  1.0,  // 3
    0.75, 0.25, 0.0,  1.0,  // 4
    0.25, 0.0,  0.75, 1.0,  // 5
    0.25, 0.75, 0.5,  1.0,  // 6
    0.5,  0.75, 1.0,  1.0,  // 7
    0.25, 0.25, 0.25, 1.0,  // 8
    0.5,  0.5,  0.5,  1.0,  // 9
    0.75, 0.75, 0.75, 1.0,  // 10
    1.0,  1.0,  1.0,  1.0,  // 11
    0.5,  0.0,  0.5,  1.0,  // 12
    0.5,  0.5,  0.0,  1.0,  // 13
    0.0,  0.0,  0.5,  1.0,  // 14
    0.5,  0.0,  0.0,  1.0,  // 15
};

// ---- attribute palette: 16 RGBA colours given to the distinct values of a
// per-face list (operand, identifier, group, type) by the analytic colouring ----
extern const std::vector<std::array<double, 4>>& attribute_palette;

// ---- plain stored data read at start-up ----
// Its lowest-addressed byte tells the host byte order.
extern std::int32_t endian_probe;
// Size of distinct_count_table; doubled by the post-processing when a value
// does not fit and put back to 65536 after each optimisation stage.
extern std::int32_t distinct_count_capacity;
inline constexpr std::int32_t distinct_count_initial_capacity = 65536;

// ---- host byte order: 1 when the host stores integers most significant byte first ----
extern const std::uint8_t& host_is_big_endian;

// ---- texts ----
extern const std::string& generator_text;   // "Generated by Keth-Forge"
extern const std::string& version_text;     // "KETH:V0|64-bit|Mac-OSX|0.2.5"
extern const std::string& base64_alphabet;  // A-Z a-z 0-9 + /

// ---- work buffer of the post-processing's distinct-value count ----
extern std::vector<std::int32_t>& distinct_count_table;

// ---- keyword descriptors by id (0 to 260); the keyword tables hold copies ----
extern const std::vector<KeywordDescriptor>& keyword_descriptors;

// ---- statement and control tables of the script front end ----
// Six-character tags indexed by statement kind: ASSIGN, ACTION, RETURN, PARAMD,
// PRODEF, CLOGIC, DIRECT, ??????.
extern const std::vector<std::string>& statement_kind_tags;
// "IF(", "IF (", "FOR(", "FOR (", "SWITCH(", "SWITCH (", "DO{", "DO {", "WHILE(", "WHILE (".
extern const std::vector<std::string>& control_statement_openers;
// DIRECTIVES, PARAMETERS, FUNCTIONS, OPERATIONS, ERRORS, WARNINGS, NOTES.
extern const std::vector<std::string>& log_section_names;

// ---- containers built empty, filled later by their users ----
extern std::string& profile_step_label;                            // kernel driver
extern std::vector<std::vector<std::string>>& option_alias_table;  // kernel driver, on first use
extern std::vector<std::string>& parameter_type_prefixes;          // front end, on first use
extern std::stringstream& profile_log;                             // profile log text (read and write)

namespace KW {

// The one start-up initialiser: builds every global above in the stated order.
// Run once by the static initialisation of globals.cpp; later calls do nothing.
void initialise_global_tables();

}  // namespace KW

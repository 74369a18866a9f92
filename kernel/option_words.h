// Option words of the kernel's general command form: the option alias table,
// the matching of words against it, one flag per option group, the output
// directory, the script paths, and the run report the batch loop prints
// (its args line is read by the parallel driver).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DRIVER {

inline constexpr std::size_t option_group_count = 71;

// Option codes: the index of each group in the alias table.
enum OptionCode : std::size_t {
    OPT_H,
    OPT_I,
    OPT_V,
    OPT_S,
    OPT_L,
    OPT_D,
    OPT_OBJ,
    OPT_OFF,
    OPT_PLY,
    OPT_STL,
    OPT_B3F,
    OPT_B,
    OPT_P,
    OPT_T,
    OPT_N,
    OPT_C,
    OPT_NO_OP,
    OPT_NO_AC,
    OPT_NO_BO,
    OPT_SSV,
    OPT_MMV,
    OPT_RTJ,
    OPT_EP_PS,
    OPT_EP_MMV,
    OPT_EP_TJR,
    OPT_EP_CER,
    OPT_EP_PLT,
    OPT_EP_BBT,
    OPT_WGL,
    OPT_XGL,
    OPT_JSN,
    OPT_GTS,
    OPT_AMF,
    OPT_3MF,
    OPT_UV,
    OPT_TAN,
    OPT_GLTF,
    OPT_STP,
    OPT_IGES,
    OPT_3DS,
    OPT_DXF,
    OPT_FBX,
    OPT_EPS,
    OPT_SVG,
    OPT_C89,
    OPT_HPP,
    OPT_JAVA,
    OPT_CS,
    OPT_PY,
    OPT_MSH,
    OPT_SDF,
    OPT_OPG,
    OPT_DAE,
    OPT_GLB,
    OPT_COMPRESS,
    OPT_Q,
    OPT_CNVX,
    OPT_SCAD,
    OPT_GLSL,
    OPT_RIB,
    OPT_JS,
    OPT_CCPP,
    OPT_IG,
    OPT_RELAX,
    OPT_STRICT,
    OPT_MOD,
    OPT_PPO,
    OPT_PPD,
    OPT_G,
    OPT_USD,
    OPT_OOO,
};
static_assert(OPT_OOO + 1 == option_group_count);

// The groups' aliases as written (generated: option_aliases_generated.cpp).
extern const std::array<std::vector<std::string_view>, option_group_count> option_alias_rows;

// The groups' aliases without their '_' and '-' characters, built on first use.
extern std::vector<std::vector<std::string>> option_alias_table;
extern bool option_alias_table_built;

// Fills option_alias_table from the rows, strips '_' and '-', marks it built.
void build_option_alias_table();

// Skips '-' and '_', stops at the first '(', upper-cases the rest.
std::string normalise_option_word(std::string_view word);

// The code of the group holding the normalised word, or -1.
int match_option_word(std::string_view normalised);

// What the option words of one run give the batch loop.
struct RunOptions {
    std::array<bool, option_group_count> flags{};
    std::string output_directory;  // ends in '/', empty when none was given
    bool output_directory_set = false;
    std::string args;                  // " " + first alias per recognised word
    std::vector<std::string> scripts;  // script paths in command-line order
    std::vector<std::string> invalid;  // option words that matched no group, as typed

    bool has(OptionCode code) const { return flags[code]; }
};

// Sorts the words into flags, output directory, script paths and invalid words.
RunOptions read_option_words(const std::vector<std::string>& words);

// Prints the run report; with no script path the NULL block, then false.
// Otherwise the OUTDIR and invalid-option blocks, switches profiling on with
// PPD, and true.
bool report_options(const RunOptions& options);

}  // namespace DRIVER

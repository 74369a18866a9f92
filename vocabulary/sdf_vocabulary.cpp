/*
 * Turns operator codes into display names, and words with argument counts into operator codes,
 * using two constant tables. A code is an index into the name table, so entries must keep their
 * positions. The reverse direction scans rules instead, because several words can share a code and
 * one word can give several codes. The two directions are not inverses: "MM" with 9 arguments
 * gives 74, whose name is "MM33", while "cube[3]" is a name but not a word the rules accept.
 */
#include "vocabulary/sdf_vocabulary.h"

#include <array>
#include <initializer_list>

#include "core/util.h"
#include "vocabulary/vocabulary_texts.h"

namespace {

// Names by code: lower case for primitives and combinators, upper case for
// transforms, colours and the identifier; "[n]" marks an n-argument variant.
constexpr std::array<std::string_view, SDF::opcode_count> opcode_names = {
    "cube",
    "octahedron",
    "sphere",
    "cone",
    "cylinder",
    "cylicone",
    "capsule",
    "torus",
    "pyramid",  // 0-8
    "rcube",
    "rcylinder",  // 9-10
    "T",
    "S",
    "R",
    "I",
    "Q",
    "MM",
    "RGB",
    "HSB",
    "RGBA",
    "HSBA",
    "ID",  // 11-21
    "smooth",
    "union",
    "difference",
    "intersect",
    "smoothunion",
    "smoothdifference",  // 22-27
    "smoothintersect",
    "user",
    "null",  // 28-30
    "cube[1]",
    "cube[3]",
    "cube[6]",
    "octahedron[1]",
    "sphere[1]",
    "cone[2]",
    "cylinder[2]",  // 31-37
    "cylicone[2]",
    "cylicone[3]",
    "capsule[2]",
    "torus[2]",
    "pyramid[1]",
    "rcube[2]",
    "rcube[4]",  // 38-44
    "rcube[7]",
    "rcylinder[3]",  // 45-46
    "TX",
    "TY",
    "TZ",
    "SX",
    "SY",
    "SZ",
    "RX",
    "RY",
    "RZ",  // 47-55
    "RX90",
    "RY90",
    "RZ90",
    "RX180",
    "RY180",
    "RZ180",
    "RX270",
    "RY270",
    "RZ270",  // 56-64
    "RXPI",
    "RYPI",
    "RZPI",
    "RXN90",
    "RYN90",
    "RZN90",  // 65-70
    "IX",
    "IY",
    "IZ",
    "MM33",
    "MM44",  // 71-75
};

// One accepted argument count and the code it gives.
struct ArityCode {
    // Compared for equality, so a count between two listed ones matches nothing: CUBE accepts 0,
    // 1, 3 or 6 arguments, and 2 gives the null code.
    std::uint32_t arguments;
    // Returned by the lookup without a range check; it must stay below opcode_count to have a
    // name.
    SdfOpcode code;
};

// One rule: up to six words (empty slots unused) and up to four arity variants.
struct WordRule {
    // Entries must be upper case, because the searched word is upper-cased before the comparison.
    std::array<std::string_view, 6> words;
    std::array<ArityCode, 4> variants;
    // Number of leading variants in use. Unfilled slots are zero-initialised and would read as "0
    // arguments gives code 0": without this bound, TX with no arguments would yield the cube.
    std::size_t variant_count;
};

// Rules in the order they are tried; the first whose word and count match wins.
// WORDS | (arguments -> code) ...
constexpr WordRule word_rules[] = {
    // primitives
    {{"CUBE", "CUBOID"}, {{{0, 0}, {1, 31}, {3, 32}, {6, 33}}}, 4},
    {{"OCTAHEDRON"}, {{{0, 1}, {1, 34}}}, 2},
    {{"SPHERE"}, {{{0, 2}, {1, 35}}}, 2},
    {{"CONE"}, {{{0, 3}, {2, 36}}}, 2},
    {{"CYLINDER"}, {{{0, 4}, {2, 37}}}, 2},
    {{"CYLICONE"}, {{{0, 5}, {2, 38}, {3, 39}}}, 3},
    {{"CAPSULE"}, {{{0, 6}, {2, 40}}}, 2},
    {{"TORUS"}, {{{0, 7}, {2, 41}}}, 2},
    {{"PYRAMID"}, {{{0, 8}, {1, 42}}}, 2},
    {{"RCUBE", "RCUBOID"}, {{{0, 9}, {2, 43}, {4, 44}, {7, 45}}}, 4},
    {{"RCYLINDER"}, {{{0, 10}, {3, 46}}}, 2},
    // transforms
    {{"TRANSLATE", "T", "TXYZ", "TRANSLATEXYZ"}, {{{3, 11}}}, 1},
    {{"TRANSLATEX", "TX"}, {{{1, 47}}}, 1},
    {{"TRANSLATEY", "TY"}, {{{1, 48}}}, 1},
    {{"TRANSLATEZ", "TZ"}, {{{1, 49}}}, 1},
    {{"SCALE", "S", "SXYZ", "SCALEXYZ"}, {{{1, 12}}}, 1},
    {{"SCALEX", "SX"}, {{{1, 50}}}, 1},
    {{"SCALEY", "SY"}, {{{1, 51}}}, 1},
    {{"SCALEZ", "SZ"}, {{{1, 52}}}, 1},
    {{"ROTATE", "R", "RXYZ", "ROTATEXYZ"}, {{{4, 13}}}, 1},
    {{"ROTATEX", "RX"}, {{{1, 53}}}, 1},
    {{"ROTATEY", "RY"}, {{{1, 54}}}, 1},
    {{"ROTATEZ", "RZ"}, {{{1, 55}}}, 1},
    {{"ROTATEX90", "RX90"}, {{{0, 56}}}, 1},
    {{"ROTATEY90", "RY90"}, {{{0, 57}}}, 1},
    {{"ROTATEZ90", "RZ90"}, {{{0, 58}}}, 1},
    {{"ROTATEX180", "RX180"}, {{{0, 59}}}, 1},
    {{"ROTATEY180", "RY180"}, {{{0, 60}}}, 1},
    {{"ROTATEZ180", "RZ180"}, {{{0, 61}}}, 1},
    {{"ROTATEX270", "RX270"}, {{{0, 62}}}, 1},
    {{"ROTATEY270", "RY270"}, {{{0, 63}}}, 1},
    {{"ROTATEZ270", "RZ270"}, {{{0, 64}}}, 1},
    {{"ROTATEXPI", "RXPI"}, {{{0, 65}}}, 1},
    {{"ROTATEYPI", "RYPI"}, {{{0, 66}}}, 1},
    {{"ROTATEZPI", "RZPI"}, {{{0, 67}}}, 1},
    {{"ROTATEXN90", "RXN90"}, {{{0, 68}}}, 1},
    {{"ROTATEYN90", "RYN90"}, {{{0, 69}}}, 1},
    {{"ROTATEZN90", "RZN90"}, {{{0, 70}}}, 1},
    {{"INVERT", "I", "IXYZ", "INVERTXYZ", "MIRROR", "MIRRORXYZ"}, {{{0, 14}}}, 1},
    {{"INVERTX", "IX", "MIRRORX"}, {{{0, 71}}}, 1},
    {{"INVERTY", "IY", "MIRRORY"}, {{{0, 72}}}, 1},
    {{"INVERTZ", "IZ", "MIRRORZ"}, {{{0, 73}}}, 1},
    {{"MATRIXMULTIPLY", "MM", "MMXYZ", "MATRIXMULTIPLYXYZ"}, {{{9, 74}, {16, 75}}}, 2},
    // colours, identifier, smoothing
    {{"RGB"}, {{{3, 17}}}, 1},
    {{"HSB"}, {{{3, 18}}}, 1},
    {{"RGBA"}, {{{4, 19}}}, 1},
    {{"HSBA"}, {{{4, 20}}}, 1},
    {{"ID", "IDENTIFIER"}, {{{1, 21}}}, 1},
    {{"K", "SMOOTH"}, {{{1, 22}}}, 1},
};

bool rule_has_word(const WordRule& rule, std::string_view word) {
    for (const std::string_view candidate : rule.words) {
        // Unfilled slots are empty views; skipping them keeps an empty word from matching a rule
        // that has fewer than six words.
        if (!candidate.empty() && candidate == word) return true;
    }
    return false;
}

}  // namespace

namespace SDF {

std::string opcode_name(SdfOpcode code) {
    // The code is unsigned, so this one comparison also catches a negative value converted by the
    // caller and keeps the index below in range.
    if (code >= opcode_count) return std::string(TEXT::unknown_opcode);
    return std::string(opcode_names[code]);
}

// For example, "rcube" with 7 arguments becomes "RCUBE", finds the rule shared with RCUBOID, and
// its fourth variant gives 45.
SdfOpcode opcode_of_word(std::string_view word, std::uint32_t argument_count) {
    if (word.empty()) return null_opcode;
    const std::string upper = UTIL::to_upper(word);
    for (const WordRule& rule : word_rules) {
        if (!rule_has_word(rule, upper)) continue;
        // A matching word with an unlisted count does not end the search; the remaining rules are
        // still tried before the null code is returned.
        for (std::size_t i = 0; i < rule.variant_count; ++i) {
            if (rule.variants[i].arguments == argument_count) return rule.variants[i].code;
        }
    }
    return null_opcode;
}

}  // namespace SDF

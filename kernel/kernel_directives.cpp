/*
 * Turns a script's directive strings into changes of the shared kernel_settings.
 * apply_kernel_directives passes each string to split_directive, then looks the normalised key up
 * in four word lists to choose between mesh mode, acceleration, memory limit and rotation signs.
 * Rotation goes back to the raw string, because splitting has already removed the minus signs. A
 * mode, memory or rotation value that cannot be read leaves its setting as it was, and a later
 * directive overrides an earlier one for the same setting.
 */
#include "kernel/kernel_directives.h"

#include <array>
#include <string_view>

#include "core/msh_orient.h"
#include "core/util.h"
#include "csg/engine_settings.h"
#include "kernel/kernel_settings.h"

namespace DRIVER {

namespace {

// Keys are compared after normalisation, so entries here and in the lists below must be upper case
// without spaces, '-' or '_': "#Mesh-Mode" arrives as MESHMODE.
constexpr std::array<std::string_view, 9> kModeKeys = {"EXECMODE", "EXECUTEMODE",        "MESHMODE",
                                                       "MODE",     "EXECUTIONMODE",      "MESHINGMODE",
                                                       "MESHGEN",  "KERNELEXECMESHMODE", "KERNELEXECUTIONMESHINGMODE"};
constexpr std::array<std::string_view, 4> kAccelerationKeys = {"ACCELERATE", "BOOST", "JUICE", "ACCELERATION"};
constexpr std::array<std::string_view, 7> kMemoryKeys = {"MEMORY",       "MAXMEM",      "MEMORYMAX",       "MAXMEMORY",
                                                         "MERMORYCLASS", "MEMORYLIMIT", "MEMORYLIMITCLASS"};
constexpr std::array<std::string_view, 3> kRotationKeys = {"RXYZ", "RDM", "RDMXYZ"};

struct ModeWord {
    std::string_view word;
    std::int32_t mode;
};
constexpr std::array<ModeWord, 16> kModeWords = {{
    {"UNION", MESH_MODE_UNION},
    {"PUREUNION", MESH_MODE_UNION},
    {"PUREUNIONMODE", MESH_MODE_UNION},
    {"PUREUNIONMESH", MESH_MODE_UNION},
    {"PUREUNIONMASS", MESH_MODE_UNION},
    {"BASIC", MESH_MODE_BASIC},
    {"BASICCSG", MESH_MODE_BASIC},
    {"BASICCSGMESH", MESH_MODE_BASIC},
    {"BASELINE", MESH_MODE_BASIC},
    {"BASELINECSG", MESH_MODE_BASIC},
    {"BASICSOLID", MESH_MODE_BASIC},
    {"OPTIMAL", MESH_MODE_OPTIMAL},
    {"OPTIMALCSG", MESH_MODE_OPTIMAL},
    {"OPTIMALCSGMESH", MESH_MODE_OPTIMAL},
    {"OPTIMALSOLID", MESH_MODE_OPTIMAL},
    {"OPTIMSEDCSG", MESH_MODE_OPTIMAL},
}};

template <std::size_t N>
bool is_one_of(const std::string& key, const std::array<std::string_view, N>& keys) {
    for (std::string_view k : keys) {
        if (key == k) return true;
    }
    return false;
}

// Ignored in keys and values alike, which is why a minus sign does not survive split_directive.
bool is_dropped(char c) { return c == ' ' || c == '-' || c == '_'; }

bool is_blank(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

// The 99 exceeds every base used below, so the one test digit_value(c) < base stops at a non-digit
// as well as at a digit too large for the base.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// +1 for "1" or "+1", -1 for "-1", 0 for anything else (blanks removed first).
int read_sign(const std::string& piece) {
    std::string text;
    for (char c : piece) {
        if (!is_blank(c)) text += c;
    }
    if (text == "1" || text == "+1") return 1;
    if (text == "-1") return -1;
    return 0;
}

// Stores all three signs or none. The list runs from the first opening bracket to the last closing
// one, whose kinds need not match: "#RXYZ(1,-1,1)" has open 5 and close 12, which cuts out
// "1,-1,1".
void apply_rotation_signs(const std::string& directive) {
    // For an empty string, size() - 1 in the loop below would wrap round to a huge index.
    if (directive.size() < 2) return;
    const std::size_t open = directive.find_first_of("([{", 1);
    std::size_t close = std::string::npos;
    for (std::size_t i = directive.size() - 1; i >= 1; --i) {
        const char c = directive[i];
        if (c == ')' || c == ']' || c == '}') {
            close = i;
            break;
        }
    }
    if (open == std::string::npos || close == std::string::npos || open >= close) return;
    const std::vector<std::string> pieces =
        UTIL::split_nonempty(std::string_view(directive).substr(open + 1, close - open - 1), ',');
    if (pieces.size() != 3) return;
    const int x = read_sign(pieces[0]);
    const int y = read_sign(pieces[1]);
    const int z = read_sign(pieces[2]);
    if (x == 0 || y == 0 || z == 0) return;
    kernel_settings.rotation_sign_x = x;
    kernel_settings.rotation_sign_y = y;
    kernel_settings.rotation_sign_z = z;
}

}  // namespace

// A ':' is consumed as the separator, while an opening bracket stays as the first character of the
// value. "#Mesh_Mode: pure-union" gives MESHMODE, PUREUNION and separated true; "#BOOST" gives an
// empty value and separated false.
DirectiveParts split_directive(const std::string& directive) {
    std::string key;
    std::string value;
    bool in_key = true;
    bool separated = false;
    for (std::size_t i = 1; i < directive.size(); ++i) {
        const char c = directive[i];
        if (in_key) {
            if (is_dropped(c)) continue;
            if (c == ':') {
                in_key = false;
                separated = true;
            } else if (c == '(' || c == '[' || c == '{') {
                in_key = false;
                separated = true;
                value += c;
            } else {
                key += c;
            }
        } else if (!is_dropped(c)) {
            value += c;
        }
    }
    return {UTIL::to_upper(key), UTIL::to_upper(value), separated};
}

std::optional<std::int32_t> read_memory_megabytes(const std::string& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    int base = 10;
    // Hex needs a digit after the x. A bare "0x" falls to the octal branch, reads as 0 and is
    // refused.
    if (i + 2 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X') &&
        digit_value(value[i + 2]) < 16) {
        base = 16;
        i += 2;
    } else if (i < value.size() && value[i] == '0') {
        // The zero is not skipped, so it counts as a digit: "010" gives 8, and "0" is a number
        // that fails only the positive test.
        base = 8;
    }
    const std::size_t first_digit = i;
    std::int64_t number = 0;
    bool too_large = false;
    while (i < value.size() && digit_value(value[i]) < base) {
        number = number * base + digit_value(value[i]);
        if (number > INT32_MAX) {
            too_large = true;
            number = INT32_MAX;  // kept bounded; the result is refused below
        }
        ++i;
    }
    if (i == first_digit || too_large) return std::nullopt;
    if (negative) number = -number;
    // The index i is at most size(), so compare does not throw when nothing follows the digits.
    // "2GB" gives 2048; 2097151GB is the largest that fits, since 2097152 * 1024 is one past
    // INT32_MAX.
    if (value.compare(i, 2, "GB") == 0) number *= 1024;
    if (number <= 0 || number > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

void apply_kernel_directives(const std::vector<std::string>& directives) {
    for (const std::string& directive : directives) {
        const DirectiveParts parts = split_directive(directive);
        if (is_one_of(parts.key, kModeKeys)) {
            for (const ModeWord& m : kModeWords) {
                if (parts.value == m.word) {
                    kernel_settings.mesh_mode = m.mode;
                    break;
                }
            }
        } else if (is_one_of(parts.key, kAccelerationKeys)) {
            // A bare key switches on. After a separator only TRUE or ON does; other values, an
            // empty one included, switch both settings off.
            const bool on = !parts.separated || parts.value == "TRUE" || parts.value == "ON";
            kernel_settings.accelerate_operand_swap = on ? 1 : 0;
            kernel_settings.accelerate_chain_build = on ? 1 : 0;
        } else if (is_one_of(parts.key, kMemoryKeys)) {
            if (const auto megabytes = read_memory_megabytes(parts.value)) kernel_settings.memory_limit_mb = *megabytes;
        } else if (is_one_of(parts.key, kRotationKeys)) {
            apply_rotation_signs(directive);
        }
    }
}

}  // namespace DRIVER

// General instancing: copies of a mesh placed by offset lists, by the points
// of a 2-D shape, or by a transform list ("TX RZ" with values per copy).
#include <cmath>

#include "builtins/members/member_cases.h"
#include "builtins/members/repeats.h"
#include "core/msh_orient.h"
#include "core/util.h"
#include "interpreter/diagnostics.h"
#include "interpreter/marshalling.h"

namespace {

using namespace MEMBERS::REPEAT;

// Copies moved by absolute groups of `axes.size()` values, one group per copy.
std::vector<MSH> offset_copies(const MSH& mesh, const std::vector<double>& values, const std::vector<char>& axes) {
    // The number of axes fixes the group size: with axes x and y, the values 1, 2, 5, 6 make two
    // copies, the first moved by (1, 2) and the second by (5, 6).
    const std::size_t g = axes.size();
    // An empty list or one with an incomplete last group gives no copies at all, which the mode
    // stage then reports as invalid arguments.
    if (values.empty() || values.size() % g != 0) return {};
    std::vector<MSH> copies(values.size() / g);
    for (std::size_t j = 0; j < copies.size(); ++j) {
        copies[j] = MSH::duplicate(mesh);
        // A value whose axis the mesh lacks, such as z on a mesh of dimension 2, still takes its
        // place in the group but moves nothing.
        for (std::size_t a = 0; a < g; ++a) move_along(copies[j], axis_index(axes[a]), values[j * g + a]);
    }
    MSH::number_operands(copies);
    return copies;
}

}  // namespace

namespace ITER {

// The letters give the order in which the values are read: with z, x, y the group 1, 2, 3 moves by
// 1 along Z, 2 along X and 3 along Y.
std::vector<MSH> offset_instances_3d(const MSH& mesh, const std::vector<double>& values, char a, char b, char c) {
    return offset_copies(mesh, values, {a, b, c});
}

std::vector<MSH> offset_instances_2d(const MSH& mesh, const std::vector<double>& values, char a, char b) {
    return offset_copies(mesh, values, {a, b});
}

std::vector<MSH> offset_instances_1d(const MSH& mesh, const std::vector<double>& values, char axis) {
    return offset_copies(mesh, values, {axis});
}

}  // namespace ITER

namespace MEMBERS {

namespace {

const std::vector<std::string_view> general_signatures = {"1+ DBLs", "1 STR + 1+ DBLs"};

// The axes of the offset groups by axis code (none counts as XYZ).
constexpr std::string_view suffix_letters[16] = {"xyz", "x",  "y",   "z",   "xy",  "xz",  "yx",  "yz",
                                                 "zx",  "zy", "xyz", "xzy", "yxz", "yzx", "zxy", "zyx"};

// NONE marks a token that was not recognised; it changes nothing, yet it still uses up one value
// of every copy.
enum class Step { NONE, TRANSLATE, SCALE_ONE, SCALE_ALL, ROTATE, MIRROR };

// The axis is 0 to 2 for a step on one axis and -1 where the step has none.
struct Token {
    Step step = Step::NONE;
    int axis = -1;
};

// Expects trimmed upper-case text, which transform_list provides. "RZ" gives a rotation about axis
// 2, while "TQ" or a longer word gives NONE.
Token classify(const std::string& token) {
    if (token == "S" || token == "SXYZ") return {Step::SCALE_ALL, -1};
    if (token.size() != 2) return {};
    const int axis = (token[1] >= 'X' && token[1] <= 'Z') ? token[1] - 'X' : -1;
    switch (token[0]) {
        case 'T':
            return axis < 0 ? Token{} : Token{Step::TRANSLATE, axis};
        case 'R':
            return axis < 0 ? Token{} : Token{Step::ROTATE, axis};
        case 'I':
            return axis < 0 ? Token{} : Token{Step::MIRROR, axis};
        case 'S':
            // Unlike the other letters, S with a second character that is no axis is not dropped
            // but scales all axes.
            return axis < 0 ? Token{Step::SCALE_ALL, -1} : Token{Step::SCALE_ONE, axis};
        default:
            return {};
    }
}

// Scales about the origin by walking one coordinate through the vertices, D values apart; an axis
// the mesh lacks leaves it unchanged.
void scale_one(MSH& mesh, int axis, double v) {
    if (mesh.D < 1 || axis >= mesh.D) return;
    const std::size_t d = static_cast<std::size_t>(mesh.D);
    for (std::size_t p = static_cast<std::size_t>(axis); p < mesh.V.size(); p += d) mesh.V[p] *= v;
}

void apply_step(MSH& mesh, const Token& t, double v) {
    switch (t.step) {
        case Step::TRANSLATE:
            move_along(mesh, t.axis, v);
            break;
        case Step::SCALE_ONE:
            scale_one(mesh, t.axis, v);
            break;
        case Step::SCALE_ALL:
            // A fourth coordinate is left alone, and a mesh of dimension 1 is not scaled here
            // although a step on X alone would scale it.
            if (mesh.D >= 2 && mesh.D <= 4) {
                for (int a = 0; a < std::min(mesh.D, 3); ++a) scale_one(mesh, a, v);
            }
            break;
        case Step::ROTATE: {
            const std::int32_t s =
                t.axis == 0 ? kernel_settings.rotation_sign_x
                            : (t.axis == 1 ? kernel_settings.rotation_sign_y : kernel_settings.rotation_sign_z);
            // The value is in degrees; with a sign of 1, 90 becomes pi / 2. The sign comes from
            // the kernel settings, so the same list can turn the other way, and a mesh below
            // dimension 3 stays as it is.
            rotate_vertices(mesh, t.axis, static_cast<double>(s) * v * pi / 180.0);
            break;
        }
        case Step::MIRROR:
            // The switch is read in doubles: v + 0.5 truncated towards zero.
            if (std::trunc(v + 0.5) >= 1.0) {
                // So 0.5 mirrors (1.0), while 0.4 (0.9 becomes 0) and -1 (-0.5 becomes 0) do not.
                // Negating one coordinate turns the mesh inside out, which is why the flip must
                // follow.
                scale_one(mesh, t.axis, -1.0);
                MSH::flip(mesh);
            }
            break;
        case Step::NONE:
            break;
    }
}

// The values of a transform list: the numbers after the text, or one numeric array.
std::vector<double> transform_values(const MemberCall& call) {
    // Index 0 is the text itself, so both the check and the copied range begin at 1; the caller
    // must have made sure that the text is there.
    bool numbers = true;
    for (std::size_t i = 1; i < call.is_number.size(); ++i) numbers = numbers && call.is_number[i];
    if (numbers) return std::vector<double>(call.numbers.begin() + 1, call.numbers.end());
    // Mixed arguments are accepted only as the text and a single array; an empty result means
    // refusal to the caller.
    if (call.argument_count != 2) return {};
    const ARY* array = array_value(call.arguments[1]);
    if (array == nullptr) return {};
    const ET type = numeric_element_type(call, *array);
    if (type == ET::INT || type == ET::DBL || type == ET::LNG) return array_doubles(call, *array);
    const std::vector<Entity*>* items = ARY::elements(*array);
    if (items == nullptr) return {};
    // An array without a common numeric type is spread only if it holds something other than
    // booleans, characters and strings, for instance nested arrays.
    bool spreadable = false;
    for (const Entity* e : *items) {
        spreadable = spreadable || (e != nullptr && e->type != ET::BLN && e->type != ET::CHR && e->type != ET::STR);
    }
    if (!spreadable) return {};
    const std::vector<Entity*> spread = CORE::spread_array_arguments(call.scope, {call.arguments[1]});
    // One element that is not an INT, DBL or LNG after the spreading voids the whole list, so that
    // no value can slip to another token.
    for (const Entity* e : spread) {
        if (int_value(e) == nullptr && double_value(e) == nullptr && long_value(e) == nullptr) return {};
    }
    return CORE::arguments_to_doubles(call.scope, spread);
}

// Makes one copy for each full set of values: "TX RZ" with 10, 90, 20, 45 gives a copy moved by 10
// and turned by 90 degrees, and another moved by 20 and turned by 45.
MemberOutcome transform_list(const MemberCall& call) {
    const std::string text = UTIL::trim(UTIL::to_upper(static_cast<const STR*>(call.arguments[0]->value)->value));
    if (text.empty()) return member_quiet_null();
    char delimiter = 0;
    // Without a delimiter the whole text is one token. "TX,RZ" is accepted, but "TX, RZ" holds
    // both a comma and a space and gives a quiet null.
    for (char d : std::string_view(" ,|:.")) {
        if (text.find(d) == std::string::npos) continue;
        if (delimiter != 0) return member_quiet_null();  // two kinds of delimiter
        delimiter = d;
    }
    std::vector<std::string> pieces =
        delimiter == 0 ? std::vector<std::string>{text} : UTIL::split_nonempty(text, delimiter);
    std::vector<Token> tokens;
    tokens.reserve(pieces.size());
    for (const std::string& piece : pieces) tokens.push_back(classify(UTIL::trim(piece)));
    // A text of delimiters alone can leave no tokens; leaving here also keeps the division by t
    // below from dividing by zero.
    if (tokens.empty()) return member_quiet_null();
    const std::vector<double> values = transform_values(call);
    const std::size_t t = tokens.size();
    if (values.empty() || values.size() % t != 0) return member_quiet_null();
    const std::size_t count = values.size() / t;
    const MSH& target = target_mesh(call);
    if (!within_budget(target, static_cast<std::int64_t>(count))) {
        return refuse_form(call, "1+", general_signatures);
    }
    std::vector<MSH> copies(count);
    for (std::size_t j = 0; j < count; ++j) {
        copies[j] = MSH::duplicate(target);
        // The steps act in the order written, each on the result of the one before, so "TX RZ"
        // swings the moved copy around the origin while "RZ TX" turns it first.
        for (std::size_t i = 0; i < t; ++i) apply_step(copies[j], tokens[i], values[j * t + i]);
    }
    MSH::number_operands(copies);
    return ITER::apply_instancing_mode(call, copies, general_signatures);
}

// The code indexes the suffix table directly and must lie in 0 to 15, which general_mesh checks
// first.
std::vector<MSH> offsets_by_suffix(const MSH& mesh, const std::vector<double>& values, int code) {
    const std::string_view axes = suffix_letters[code];
    if (axes.size() == 1) return ITER::offset_instances_1d(mesh, values, axes[0]);
    if (axes.size() == 2) return ITER::offset_instances_2d(mesh, values, axes[0], axes[1]);
    return ITER::offset_instances_3d(mesh, values, axes[0], axes[1], axes[2]);
}

}  // namespace

// Tries three forms in turn: numbers alone as offset groups, one shape whose points are the
// offsets, and a text followed by values. Whatever fits none of them is refused with the
// cardinality report.
MemberOutcome general_mesh(const MemberCall& call) {
    // The empty target's report stands alone: no failure line follows it.
    if (report_if_empty(call)) return member_quiet_null();
    const int m = call.argument_count;
    const int c = call.axis_code;
    if (c < 0 || c > 15) return refuse_axis(call, general_signatures);
    const MSH& target = target_mesh(call);
    if (m >= 1 && call.all_numbers) {
        const std::size_t g = suffix_letters[c].size();
        // Only a list of whole groups is measured. Seven numbers without a suffix do not divide by
        // 3, so they pass on, give no copies and end in the invalid-arguments report.
        if (call.numbers.size() % g == 0 &&
            !within_budget(target, static_cast<std::int64_t>(call.numbers.size() / g))) {
            return refuse_form(call, "1+", general_signatures);
        }
        std::vector<MSH> copies = offsets_by_suffix(target, call.numbers, c);
        return ITER::apply_instancing_mode(call, copies, general_signatures);
    }
    if (m == 1 && call.arguments[0] != nullptr && call.arguments[0]->type == ET::SHP &&
        call.arguments[0]->value != nullptr) {
        // The points are pairs, so only the two-letter suffixes fit; with code 5 (xz) the first
        // number of each point moves along X and the second along Z.
        if (c < 4 || c > 9) return refuse_axis(call, general_signatures);
        const SHP& shape = *static_cast<const SHP*>(call.arguments[0]->value);
        if (shape.V.size() % 2 == 0 && !within_budget(target, static_cast<std::int64_t>(shape.V.size() / 2))) {
            return refuse_form(call, "1+", general_signatures);
        }
        std::vector<MSH> copies = offsets_by_suffix(target, shape.V, c);
        return ITER::apply_instancing_mode(call, copies, general_signatures);
    }
    if (m >= 2 && string_value(call.arguments[0]) != nullptr) {
        // The tokens name their own axes, so a suffix on the member is refused here, with a report
        // but without the mode stage.
        if (c != 0) {
            CORE::report_invalid_axis_specifier(call.scope, call.keyword_id, call.word, call.arguments, c, ET::MSH);
            return member_quiet_null();
        }
        return transform_list(call);
    }
    return refuse_form(call, "1+", general_signatures);
}

}  // namespace MEMBERS

// Glyph and text constructors called with one character or one text, and
// their bare forms. The bevelled and rounded names build the plain result.

#include "builtins/constructors/text_cases.h"

#include <string>

#include "builtins/constructors/constructor_texts.h"
#include "interpreter/marshalling.h"
#include "shapes/extrusions.h"
#include "shapes/text_2d.h"
#include "vocabulary/keyword_ids.h"

namespace PRIM {
namespace {

constexpr std::int32_t default_character = 'A';
const std::string default_text = "KETH";
// The faces lie 0.125 on either side of z = 0, so an extruded character is 0.25 thick. Text solids
// do not take these bounds from here.
constexpr double slab_bottom = -0.125;
constexpr double slab_top = 0.125;

enum class Family { none, character_2d, text_2d, character_3d, text_3d };

// The plain name and its B- and R- names form each family.
Family family_of(KeywordId id) {
    // The range tests need the ids of a family to be consecutive, plain name first and R- name
    // last. An id inserted between them would silently join the family.
    if (id >= KW::ID_CHARACTER_2D && id <= KW::ID_R_CHARACTER_2D) return Family::character_2d;
    if (id >= KW::ID_TEXT_2D && id <= KW::ID_R_TEXT_2D) return Family::text_2d;
    if (id >= KW::ID_CHARACTER_3D && id <= KW::ID_R_CHARACTER_3D) return Family::character_3d;
    if (id >= KW::ID_TEXT_3D && id <= KW::ID_R_TEXT_3D) return Family::text_3d;
    return Family::none;
}

bool is_character_family(Family family) { return family == Family::character_2d || family == Family::character_3d; }

void extruded_character(MSH& out, std::int32_t code) {
    SHP glyph;
    make_character_2d(glyph, code);
    GC::ExtrusionZ(out, glyph, slab_bottom, slab_top);
}

}  // namespace

// The id selects the family, the family selects the argument type and the output: result_shape for
// the 2-D families, result_mesh for the 3-D ones. A foreign id returns before the arguments are
// looked at, so it causes no report.
CaseOutcome run_text_case(ConstructorCall& call) {
    const Family family = family_of(call.id);
    if (family == Family::none) return CaseOutcome::no_case;
    // Exactly one argument of the right type code; anything else is refused
    // with the forms report alone.
    const ET wanted = is_character_family(family) ? ET::CHR : ET::STR;
    // A wrong argument count becomes null here, so it shares one refusal with a null argument, a
    // wrong type and a missing value.
    const Entity* argument = call.arguments.size() == 1 ? call.arguments[0] : nullptr;
    if (argument == nullptr || argument->type != wanted || argument->value == nullptr) {
        call.report_forms({is_character_family(family) ? CTOR_TEXT::TEXT::character_form : CTOR_TEXT::TEXT::text_form});
        return CaseOutcome::rejected;
    }
    if (is_character_family(family)) {
        const CHR* character = char_value(argument);
        // The cast fixes the sign whatever the platform's plain char does: byte 0x41 gives 65,
        // byte 0xE9 gives -23 and not 233.
        const std::int32_t code = static_cast<signed char>(character->value);
        if (family == Family::character_2d) {
            make_character_2d(call.result_shape, code);
        } else {
            extruded_character(call.result_mesh, code);
        }
        return CaseOutcome::built;
    }
    const std::string text = CORE::unescape_text(*argument);
    if (family == Family::text_2d) {
        make_text_2d(call.result_shape, text);
    } else {
        make_text_3d(call.result_mesh, text);
    }
    return CaseOutcome::built;
}

// Writes only the output that belongs to the id's family and leaves the other as it was passed in.
bool build_text_default(KeywordId id, MSH& mesh, SHP& shape) {
    switch (family_of(id)) {
        case Family::character_2d:
            make_character_2d(shape, default_character);
            return true;
        case Family::text_2d:
            make_text_2d(shape, default_text);
            return true;
        case Family::character_3d:
            extruded_character(mesh, default_character);
            return true;
        case Family::text_3d:
            make_text_3d(mesh, default_text);
            return true;
        // Naming this case instead of using a default lets a compiler warn when a new family is
        // not handled.
        case Family::none:
            break;
    }
    return false;
}

}  // namespace PRIM

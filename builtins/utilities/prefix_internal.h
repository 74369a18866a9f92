// Internal to the pre-fix utilities: one call as the dispatcher and the
// utilities computed in place see it.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "vocabulary/keyword.h"

namespace PREFIX {

// Keyword ids the pre-fix utilities act on.
enum Id : KeywordId {
    ID_FIRST = 168,
    ID_LAST_TRANSFORM = 179,
    ID_DUO = 180,
    ID_FIRST_REPEAT = 181,
    ID_LAST_REPEAT = 204,
    ID_FIRST_COLOUR = 205,
    ID_LAST_COLOUR = 209,
    ID_UNION = 210,
    ID_XOR = 213,
    ID_COMPLEMENT = 214,
    ID_CSG = 215,
    ID_MIN = 216,
    ID_MAX = 217,
    ID_AVG = 218,
    ID_MID = 219,
    ID_SPN = 220,
    ID_AREA = 221,
    ID_VOLUME = 222,
    ID_PERIMETER = 223,
    ID_CONVEX_HULL = 224,
    ID_GOURAUD_CONVEX_HULL = 225,
    ID_TAPER = 226,
    ID_SHEAR = 228,
    ID_NMM = 233,
    ID_SLS = 236,
    ID_PRINT = 240,
    ID_SIZE_OF = 241,
    ID_TYPE_OF = 242,
    ID_TO_STRING = 243,
    ID_IDENTIFIER = 244,
    ID_SINE = 245,
    ID_COSINE = 246,
    ID_TANGENT = 247,
    ID_ARC_SINE = 248,
    ID_ARC_COSINE = 249,
    ID_ARC_TANGENT = 250,
    ID_ABSOLUTE = 251,
    ID_SQUARE_ROOT = 252,
    ID_CUBE_ROOT = 253,
    ID_SIGN = 254,
    ID_POWER = 255,
    ID_LOGARITHM = 256,
};

struct Call {
    DTS* frame = nullptr;
    const std::string& name;          // as written
    const std::vector<Entity*>& args;
    KeywordId id = KEYWORD_NONE;
    std::string display;              // display name of the id
};

// A null entry or an entity of type UNDEFINED.
bool is_null(const Entity* entity);

// The failure line "FAILED TO INVOKE PRE-FIX UTILITY-FUNCTION <display> -> NULL-RETURN"; null.
Entity* fail(const Call& call);
// The invalid-arguments line with the signatures, then the failure line; null.
Entity* refuse(const Call& call, const std::vector<std::string>& signatures);

// The post-fix member of the call's name on `target` with the operands.
Entity* forward_member(const Call& call, Entity* target, const std::vector<Entity*>& operands);

// Generic arrays replaced by their elements, recursively; typesafe arrays,
// other entities and null entries stay items. An array met again inside
// itself is left out, so self-containing arrays end the walk.
std::vector<Entity*> flatten_items(const std::vector<Entity*>& entities);

// The utilities computed in place, after the dispatcher's argument checks.
Entity* statistics(const Call& call);
Entity* concatenate(const Call& call);
Entity* print(const Call& call);
Entity* size_of(const Call& call);
Entity* type_of(const Call& call);
Entity* to_string(const Call& call);
Entity* mathematics(const Call& call);

}  // namespace PREFIX

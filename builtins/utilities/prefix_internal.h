// Internal to the pre-fix utilities: one call as the dispatcher and the
// utilities computed in place see it.
#pragma once

#include <string>
#include <vector>

#include "core/dts.h"
#include "core/entity.h"
#include "vocabulary/keyword.h"
#include "vocabulary/keyword_ids.h"

namespace PREFIX {

// Keyword ids the pre-fix utilities act on.
enum Id : KeywordId {
    ID_FIRST = KW::ID_TRANSLATE,
    ID_LAST_TRANSFORM = KW::ID_QUATERNION_ROTATE,
    ID_DUO = KW::ID_DUO,
    ID_FIRST_REPEAT = KW::ID_AUTO_LINEAR,
    ID_LAST_REPEAT = KW::ID_VECTOR_BUTTERFLY,
    ID_FIRST_COLOUR = KW::ID_RGB,
    ID_LAST_COLOUR = KW::ID_ALPHA,
    ID_UNION = KW::ID_UNION,
    ID_XOR = KW::ID_XOR,
    ID_COMPLEMENT = KW::ID_COMPLEMENT,
    ID_CSG = KW::ID_BOOLEAN,
    ID_MIN = KW::ID_MINIMUM,
    ID_MAX = KW::ID_MAXIMUM,
    ID_AVG = KW::ID_AVERAGE,
    ID_MID = KW::ID_AABB_MIDDLE,
    ID_SPN = KW::ID_AABB_EXTENT,
    ID_AREA = KW::ID_AREA,
    ID_VOLUME = KW::ID_VOLUME,
    ID_PERIMETER = KW::ID_PERIMETER,
    ID_CONVEX_HULL = KW::ID_CONVEX_HULL,
    ID_GOURAUD_CONVEX_HULL = KW::ID_GOURAUD_CONVEX_HULL,
    ID_TAPER = KW::ID_TAPER,
    ID_SHEAR = KW::ID_SHEAR,
    ID_NMM = KW::ID_NON_MANIFOLD_MERGE,
    ID_SLS = KW::ID_STRAIGHT_LINE_SKELETON,
    ID_PRINT = KW::ID_PRINT,
    ID_SIZE_OF = KW::ID_SIZE_OF,
    ID_TYPE_OF = KW::ID_TYPE_OF,
    ID_TO_STRING = KW::ID_TO_STRING,
    ID_IDENTIFIER = KW::ID_IDENTIFIER,
    ID_SINE = KW::ID_SINE,
    ID_COSINE = KW::ID_COSINE,
    ID_TANGENT = KW::ID_TANGENT,
    ID_ARC_SINE = KW::ID_ARC_SINE,
    ID_ARC_COSINE = KW::ID_ARC_COSINE,
    ID_ARC_TANGENT = KW::ID_ARC_TANGENT,
    ID_ABSOLUTE = KW::ID_ABSOLUTE,
    ID_SQUARE_ROOT = KW::ID_SQUARE_ROOT,
    ID_CUBE_ROOT = KW::ID_CUBE_ROOT,
    ID_SIGN = KW::ID_SIGN,
    ID_POWER = KW::ID_POWER,
    ID_LOGARITHM = KW::ID_LOGARITHM,
};

struct Call {
    DTS* frame = nullptr;
    const std::string& name;  // as written
    const std::vector<Entity*>& args;
    KeywordId id = KEYWORD_NONE;
    std::string display;  // display name of the id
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

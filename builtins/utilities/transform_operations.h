// Internal to the transform grammar: one accepted call as the operations see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "builtins/utilities/transform_grammar.h"
#include "vocabulary/keyword.h"

namespace TFORM {

// Keyword ids of the transform words.
enum Op : KeywordId {
    OP_T = 168,
    OP_S = 169,
    OP_R = 170,
    OP_I = 171,
    OP_C = 172,
    OP_Z = 173,
    OP_NZ = 174,
    OP_W = 175,
    OP_H = 176,
    OP_D = 177,
    OP_MM = 178,
    OP_Q = 179,
    OP_RGB = 205,
    OP_RGBA = 206,
    OP_HSB = 207,
    OP_HSBA = 208,
    OP_A = 209,
    OP_ID = 244,
};

struct Call {
    DTS* frame = nullptr;
    const std::string& word;
    const std::vector<Entity*>& args;
    KeywordId id = KEYWORD_NONE;
    std::int32_t axis = 0;       // axis code 0..15
    std::int32_t angle = 0;      // angle code 0..20
    std::vector<double> values;  // one per argument (0 for non-numbers)
    bool all_numeric = true;
    std::size_t n = 0;
};

// Axis indices (0 x, 1 y, 2 z) of the letters of an axis code, in order.
std::vector<int> axis_letters(std::int32_t axis_code);

// Geometric operations (transform_geometry.cpp); the call was accepted.
void mesh_geometry(const Call& call, MSH& mesh);
void shape_geometry(const Call& call, SHP& shape);
void mesh_group(const Call& call, const std::vector<Entity*>& members);
void shape_group(const Call& call, const std::vector<Entity*>& members);

// Colour, alpha and ID (transform_colour.cpp); the call was accepted.
void mesh_colour(const Call& call, MSH& mesh);
void shape_colour(const Call& call, SHP& shape);
void mesh_identifier(const Call& call, MSH& mesh);

}  // namespace TFORM

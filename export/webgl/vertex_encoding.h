// Compact encodings of a chunk's vertex positions or normals for the viewer
// page. The value-table encoding keeps one table of the distinct values of all
// coordinates and writes each coordinate as an index into it; the axis-table
// encoding keeps one table per axis. Either switches to writing each distinct
// vertex once (plus one index per vertex) when more than a third of the
// vertices repeat an earlier one. The page writer keeps the shorter text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EXPORT {

// values: x, y, z per vertex. Without scaled_keys values are rounded to six
// decimals and grouped by that text (-0 taken as +0); with scaled_keys they are
// grouped by the integer part of key_scale * value (the value clamped to
// [-1, 1], NaN as 0) and, with text_values, the table is written as quantised
// text. Result: a call of DCDA (all coordinates) or KDCDA (distinct vertices);
// sets the flags of every decoder it calls. Tables of more than 65536 entries
// have no index form: callers keep chunks far below that.
std::string encode_vertex_value_table(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                      bool text_values);

// As encode_vertex_value_table with one table per axis: a call of EDCDA or KEDCDA.
std::string encode_vertex_axis_tables(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                      bool text_values);

// Runs both encodings (both set their flags) and returns the value-table text
// when it is strictly shorter, else the axis-table text.
std::string encode_webgl_vertices(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                  bool text_values);

}  // namespace EXPORT

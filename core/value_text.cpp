// Text forms of values: entities, arrays and maps. Nested arrays and maps are
// followed; a record met again on its own path (a value that contains itself)
// is written as "..." instead of being followed forever.
#include <cmath>
#include <cstdio>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/value_texts.h"
#include "core/entity_types.h"

namespace {

// The arrays and maps on the path from the outermost value to the one being written.
using Path = std::vector<const void*>;

// The values of a typesafe array or of one of its rows: `count` values from
// block position `offset`, and the extents of the row, outermost first (a part
// of the array's own extents; empty for a flat row).
struct RowView {
    std::int32_t offset = 0;
    std::int32_t count = 0;
    std::span<const std::int32_t> extents;
};

// Whether the text of `record` is written as "...": it is already on the path
// (a value that contains itself), or the path is as deep as a walk may go.
bool on_path(const Path& path, const void* record) {
    if (path.size() >= CORE::max_walk_depth) {
        return true;
    }
    for (const void* p : path) {
        if (p == record) {
            return true;
        }
    }
    return false;
}

void append_entity(std::string& out, const Entity& entity, Path& path);
void append_array(std::string& out, const ARY& array, Path& path);
void append_map(std::string& out, const MAP& map, Path& path);

std::string pointer_text(const void* pointer) {
    std::ostringstream stream;
    stream << pointer;
    return stream.str();
}

void write_entry(std::string& out, const MapEntry& entry, Path& path) {
    out += entry.key;
    out += ':';
    if (entry.value == nullptr) {
        out += VALUE_TEXT::null_text;
    } else {
        append_entity(out, *entry.value, path);
    }
}

void append_entity(std::string& out, const Entity& entity, Path& path) {
    switch (entity.type) {
        case ET::ET: {
            const auto* cell = static_cast<const std::int32_t*>(entity.value);
            if (cell != nullptr && *cell >= 0 && static_cast<std::size_t>(*cell) < entity_type_names.size()) {
                out += entity_type_names[static_cast<std::size_t>(*cell)];
            } else {
                out += VALUE_TEXT::unknown_type;
            }
            return;
        }
        case ET::MSH:
        case ET::SHP:
            out += pointer_text(entity.value);
            return;
        case ET::INT:
            out += entity.value ? std::to_string(static_cast<const INT*>(entity.value)->value)
                                : std::string(VALUE_TEXT::unknown_type);
            return;
        case ET::DBL: {
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            std::string text = CORE::double_text(static_cast<const DBL*>(entity.value)->value);
            if (text.find('.') == std::string::npos) {
                text += ".0";
            }
            out += text;
            return;
        }
        case ET::LNG:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            out += std::to_string(static_cast<const LNG*>(entity.value)->value);
            out += 'L';
            return;
        case ET::BLN:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            out += static_cast<const BLN*>(entity.value)->value != 0 ? VALUE_TEXT::true_text : VALUE_TEXT::false_text;
            return;
        case ET::CHR:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            out += '\'';
            out += static_cast<const CHR*>(entity.value)->value;
            out += '\'';
            return;
        case ET::STR:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            out += '"';
            out += static_cast<const STR*>(entity.value)->value;
            out += '"';
            return;
        case ET::ENM:
            out += VALUE_TEXT::enum_text;
            return;
        case ET::ARY:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            append_array(out, *static_cast<const ARY*>(entity.value), path);
            return;
        case ET::MAP:
            if (entity.value == nullptr) {
                out += VALUE_TEXT::unknown_type;
                return;
            }
            append_map(out, *static_cast<const MAP*>(entity.value), path);
            return;
        default:
            out += VALUE_TEXT::unknown_type;
            return;
    }
}

// The covered values of a one-dimensional typesafe row, separated by ",".
template <typename Block, typename Write>
void append_block_values(std::string& out, const RowView& row, const Block* block, Write write) {
    if (block == nullptr) {
        return;
    }
    const std::int64_t first = row.offset < 0 ? 0 : row.offset;
    std::int64_t last = first + row.count;
    if (last > block->size()) {
        last = block->size();  // never read past the block
    }
    for (std::int64_t i = first; i < last; ++i) {
        if (i > first) {
            out += ',';
        }
        write(block, i);
    }
}

void append_typesafe_flat(std::string& out, const ARY& array, const RowView& row) {
    switch (array.element_type) {
        case ET::INT:
            append_block_values(out, row, ARY::int_block(array), [&](const IntBlock* b, std::int64_t i) {
                out += std::to_string(b->values[static_cast<std::size_t>(i)]);
            });
            return;
        case ET::DBL:
            append_block_values(out, row, ARY::double_block(array), [&](const DoubleBlock* b, std::int64_t i) {
                out += CORE::double_text(b->values[static_cast<std::size_t>(i)]);
            });
            return;
        case ET::LNG:
            append_block_values(out, row, ARY::long_block(array), [&](const LongBlock* b, std::int64_t i) {
                out += std::to_string(b->values[static_cast<std::size_t>(i)]);
                out += 'L';
            });
            return;
        case ET::BLN:
            append_block_values(out, row, ARY::bool_block(array), [&](const BoolBlock* b, std::int64_t i) {
                out += b->get(i) ? VALUE_TEXT::true_text : VALUE_TEXT::false_text;
            });
            return;
        case ET::CHR:
            append_block_values(out, row, ARY::char_block(array), [&](const CharBlock* b, std::int64_t i) {
                out += '\'';
                out += b->values[static_cast<std::size_t>(i)];
                out += '\'';
            });
            return;
        case ET::STR:
            append_block_values(out, row, ARY::string_block(array), [&](const StringBlock* b, std::int64_t i) {
                out += '"';
                out += b->values[static_cast<std::size_t>(i)];
                out += '"';
            });
            return;
        default:
            return;
    }
}

// The text of one row of the typesafe `array` (the array itself at the top).
// Each level of rows is one level of the path, so a value with very many
// extents is cut off at the walk depth like any deep value; the rows are
// written in place, without building a row array per level.
void append_typesafe_row(std::string& out, const ARY& array, const RowView& row, Path& path) {
    const std::size_t code = type_index(array.element_type);
    if (code < entity_type_short_names.size()) {
        out += entity_type_short_names[code];
    }
    out += '{';
    if (row.count > 0 && array.data != nullptr) {
        if (row.extents.empty()) {
            append_typesafe_flat(out, array, row);
        } else {
            path.push_back(&array);
            const std::int32_t rows = row.extents.front();
            // Rows of no rows cover nothing; below two extents a row is flat.
            const std::int32_t row_count = rows > 0 ? row.count / rows : 0;
            const std::span<const std::int32_t> inner =
                row.extents.size() >= 3 ? row.extents.subspan(1) : std::span<const std::int32_t>{};
            for (std::int32_t i = 0; i < rows; ++i) {
                if (i > 0) {
                    out += ',';
                }
                if (path.size() >= CORE::max_walk_depth) {
                    out += VALUE_TEXT::repeated;
                    continue;
                }
                const RowView inner_row{static_cast<std::int32_t>(static_cast<std::int64_t>(row.offset) +
                                                                  static_cast<std::int64_t>(i) * row_count),
                                        row_count, inner};
                append_typesafe_row(out, array, inner_row, path);
            }
            path.pop_back();
        }
    }
    out += '}';
}

void append_array(std::string& out, const ARY& array, Path& path) {
    if (on_path(path, &array)) {
        out += VALUE_TEXT::repeated;
        return;
    }
    if (array.typesafe != 0) {
        append_typesafe_row(out, array, RowView{array.offset, array.count, array.dimensions}, path);
        return;
    }
    out += '{';
    if (array.count > 0 && array.data != nullptr) {
        if (const auto* items = ARY::elements(array)) {
            path.push_back(&array);
            bool first = true;
            for (const Entity* element : *items) {
                if (!first) {
                    out += ',';
                }
                first = false;
                if (element == nullptr) {
                    out += VALUE_TEXT::null_text;
                } else {
                    append_entity(out, *element, path);
                }
            }
            path.pop_back();
        }
    }
    out += '}';
}

void append_map(std::string& out, const MAP& map, Path& path) {
    if (on_path(path, &map)) {
        out += VALUE_TEXT::repeated;
        return;
    }
    out += "M{";
    path.push_back(&map);
    for (std::size_t i = 0; i < map.entries.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        write_entry(out, map.entries[i], path);
    }
    path.pop_back();
    out += '}';
}

}  // namespace

namespace CORE {

std::string double_text(double value) {
    if (std::isnan(value)) {
        return std::string(VALUE_TEXT::nan_text);
    }
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, "%g", value);
    if (n < 0) {
        return std::string();
    }
    return std::string(buffer,
                       static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

std::string entity_to_text(const Entity& entity) {
    std::string out;
    Path path;
    append_entity(out, entity, path);
    return out;
}

}  // namespace CORE

std::string ARY::to_text(const ARY& array) {
    std::string out;
    Path path;
    append_array(out, array, path);
    return out;
}

std::string MAP::to_text(const MAP& map) {
    std::string out;
    Path path;
    append_map(out, map, path);
    return out;
}

std::string MAP::entry_to_text(const MapEntry& entry) {
    std::string out;
    Path path;
    write_entry(out, entry, path);
    return out;
}

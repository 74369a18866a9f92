/*
 * Carries out an assignment whose left side is an indexed text, such as a[1][2] = value. The
 * function at the end evaluates the name before the brackets and picks a path by its type: map
 * entry, string character, or array element or group. Array indices are read and range-checked
 * before the array path splits into typesafe arrays, whose blocks take copies of the values, and
 * generic arrays, whose slots take the entity pointer itself. A walk through nested generic arrays
 * can end at a typesafe one, which then handles the remaining indices. A refused assignment prints
 * a message and returns false before anything is stored.
 */
#include <cstdio>
#include <optional>
#include <span>

#include "core/entity_cache.h"
#include "core/util.h"
#include "frontend/expression_syntax.h"
#include "frontend/literal_tokens.h"
#include "interpreter/array_access.h"
#include "interpreter/array_declarations.h"
#include "interpreter/array_texts.h"
#include "interpreter/expressions.h"
#include "interpreter/maps.h"
#include "interpreter/operators.h"
#include "interpreter/typesafe_blocks.h"
#include "vocabulary/entity_types.h"

namespace CORE {

namespace T = ARRAY_TEXT;

namespace {

void write_line(const std::string& line) { CORE::write_console_line(line); }

// Returns false after printing, so a failed test can report and leave in one return statement.
bool refuse(const std::string& message) {
    UTIL::print_error(message);
    return false;
}

// entity_debug_text takes a reference, so a null pointer has to become text here, before it would
// be dereferenced.
std::string debug_text(const Entity* value) {
    return value == nullptr ? std::string("null") : entity_debug_text(*value);
}

// UNDEFINED stands for a value that holds no array, so fits can compare the result without a null
// test of its own.
ET element_type_of(const Entity* value) {
    const ARY* array = array_value(value);
    return array == nullptr ? ET::UNDEFINED : array->element_type;
}

// Relies on the order of the ET enumerators: whatever lies from INT through STR counts as a
// scalar. Moving an enumerator into or out of that span changes which values assign_typesafe
// accepts.
bool is_scalar(ET type) { return type >= ET::INT && type <= ET::STR; }

// Fit of a value for a typesafe array named directly; `nested` admits an
// array of arrays (its rows are checked when it is flattened).
bool fits(ET element, const Entity* value, bool nested) {
    // A block holds plain values and has no slot for a missing one, so null fits no element type.
    if (value == nullptr) return false;
    if (value->type == ET::ARY) {
        const ET inner = element_type_of(value);
        // Rows let through here are still untested, so assign_typesafe must call
        // elements_convertible_to before it writes them. assign_reached passes nested as false and
        // so refuses a generic array of arrays at this point.
        if (nested && inner == ET::ARY) return true;
        switch (element) {
            case ET::INT:
                return inner == ET::INT;
            case ET::DBL:
                return inner == ET::INT || inner == ET::DBL || inner == ET::LNG;
            case ET::LNG:
                return inner == ET::INT || inner == ET::LNG;
            default:
                return inner == element;
        }
    }
    // Integers widen but do not narrow: an INT is accepted for LNG and DBL, an LNG for DBL, while
    // a DBL is refused for INT and LNG. Other element types need an exact match. The array branch
    // above applies the same table to the element type.
    switch (element) {
        case ET::INT:
            return value->type == ET::INT;
        case ET::DBL:
            return value->type == ET::INT || value->type == ET::DBL || value->type == ET::LNG;
        case ET::LNG:
            return value->type == ET::INT || value->type == ET::LNG;
        default:
            return value->type == element;
    }
}

// Stores one scalar value (already fitted) at a block position.
void store_value(const ARY& array, std::int64_t position, const Entity* value) {
    // fits must have accepted the value first, because the typed accessors below are dereferenced
    // on the assumption that the value has a matching type.
    const auto at = static_cast<std::size_t>(position);
    switch (array.element_type) {
        case ET::INT:
            if (IntBlock* b = ARY::int_block(array); b != nullptr && position < b->size())
                b->values[at] = int_value(value)->value;
            break;
        case ET::DBL:
            if (DoubleBlock* b = ARY::double_block(array); b != nullptr && position < b->size()) {
                // A DBL block takes three source types, so the value is tried as INT, then as LNG,
                // and only then read as DBL. An INT 3 is stored as 3.0.
                if (const INT* i = int_value(value))
                    b->values[at] = i->value;
                else if (const LNG* l = long_value(value))
                    b->values[at] = static_cast<double>(l->value);
                else
                    b->values[at] = double_value(value)->value;
            }
            break;
        case ET::LNG:
            if (LongBlock* b = ARY::long_block(array); b != nullptr && position < b->size()) {
                // fits admits only INT and LNG for this block, so a value that is not an INT must
                // be an LNG.
                if (const INT* i = int_value(value))
                    b->values[at] = i->value;
                else
                    b->values[at] = long_value(value)->value;
            }
            break;
        case ET::BLN:
            if (BoolBlock* b = ARY::bool_block(array); b != nullptr && position < b->size())
                b->set(position, bool_value(value)->value != 0);
            break;
        case ET::CHR:
            if (CharBlock* b = ARY::char_block(array); b != nullptr && position < b->size())
                b->values[at] = char_value(value)->value;
            break;
        case ET::STR:
            if (StringBlock* b = ARY::string_block(array); b != nullptr && position < b->size())
                b->values[at] = string_value(value)->value;
            break;
        default:
            break;
    }
}

// Writes the flattened value into the block from `offset` on; false when the
// flattened value does not hold exactly `count` elements.
template <typename Value, typename Block>
bool write_flat(const ARY& target, Block* block, const std::vector<Value>& values, std::int64_t offset,
                std::int64_t count) {
    // All checks come before the first write, so a refusal leaves the block unchanged. With a
    // block of 6 elements, offset 3 and count 3 pass because 6 is not greater than 6, while offset
    // 4 fails.
    if (block == nullptr || static_cast<std::int64_t>(values.size()) != count || offset < 0 ||
        offset + count > block->size()) {
        return false;
    }
    (void)target;
    for (std::size_t i = 0; i < values.size(); ++i) block->values[static_cast<std::size_t>(offset) + i] = values[i];
    return true;
}

// Flattens the value into a temporary vector of the target's element type and copies it to the
// block afterwards. Since the source is read completely first, a value that views the same block
// is not overwritten while it is still being read.
bool write_group(const ARY& target, const ARY& value, std::int64_t offset, std::int64_t count) {
    // An irregular value may flatten to far more values than its shape shows.
    if (!flat_size_within(value, count)) return false;
    switch (target.element_type) {
        case ET::INT: {
            std::vector<std::int32_t> v;
            ARY::flatten_ints(value, v);
            return write_flat(target, ARY::int_block(target), v, offset, count);
        }
        case ET::DBL: {
            std::vector<double> v;
            ARY::flatten_doubles(value, v);
            return write_flat(target, ARY::double_block(target), v, offset, count);
        }
        case ET::LNG: {
            std::vector<std::int64_t> v;
            ARY::flatten_longs(value, v);
            return write_flat(target, ARY::long_block(target), v, offset, count);
        }
        // write_flat assigns through block->values, whereas a BoolBlock is written through set, so
        // this case repeats the size and bounds checks ahead of its own loop.
        case ET::BLN: {
            std::vector<bool> v;
            ARY::flatten_bools(value, v);
            BoolBlock* b = ARY::bool_block(target);
            if (b == nullptr || static_cast<std::int64_t>(v.size()) != count || offset < 0 ||
                offset + count > b->size())
                return false;
            for (std::size_t i = 0; i < v.size(); ++i) b->set(offset + static_cast<std::int64_t>(i), v[i]);
            return true;
        }
        case ET::CHR: {
            std::vector<char> v;
            ARY::flatten_chars(value, v);
            return write_flat(target, ARY::char_block(target), v, offset, count);
        }
        case ET::STR: {
            std::vector<std::string> v;
            ARY::flatten_strings(value, v);
            return write_flat(target, ARY::string_block(target), v, offset, count);
        }
        default:
            return false;
    }
}

// Follows the first count indices into the array. count must not exceed indices.size(), which
// span::first requires; the callers pass the full size or one less.
ARY cut(const ARY& array, const std::vector<std::int32_t>& indices, std::size_t count) {
    return ARY::slice(array, std::span<const std::int32_t>(indices).first(count));
}

// Two forms succeed: a scalar with a full set of indices, and an array with fewer indices than
// dimensions. For dimensions {2,3}, [1][2] takes a scalar and [1] takes an array of shape {3}.
bool assign_typesafe(const ARY& array, const std::vector<std::int32_t>& indices, Entity* value,
                     const std::string& text) {
    const ET t = array.element_type;
    if (value == nullptr || !(is_scalar(value->type) || value->type == ET::ARY)) {
        return refuse(UTIL::concat(T::invalid_rhs_type, text, T::invalid_rhs_type_tail));
    }
    if (!fits(t, value, true))
        return refuse(UTIL::concat(T::incompatible_rhs_type, text, T::incompatible_rhs_type_tail));
    // A one-dimensional array may leave dimensions empty, and then a single index already names an
    // element. Otherwise the number of indices must equal the number of dimensions.
    const bool element = (indices.size() == 1 && array.dimensions.empty()) || indices.size() == array.dimensions.size();
    if (value->type != ET::ARY && element) {
        store_value(array, typesafe_position(array, indices), value);
        return true;
    }
    if (value->type == ET::ARY && indices.size() < array.dimensions.size()) {
        // The cut supplies the offset and count of the region to fill; the write itself goes to
        // the block of array at that offset.
        const ARY group = cut(array, indices, indices.size());
        // A cut without dimensions is a plain run of elements. Its count is turned into a shape,
        // so a run of 3 compares as {3} with the shape of the right side.
        const std::vector<std::int32_t> group_shape =
            group.dimensions.empty() ? std::vector<std::int32_t>{group.count} : group.dimensions;
        const ARY& rhs = *array_value(value);
        if (!ARY::elements_convertible_to(rhs, t)) return refuse(std::string(T::group_not_compatible));
        const std::vector<std::int32_t> shape = ARY::shape(rhs);
        const std::string head = UTIL::concat(T::invalid_multidim_assignment, text, T::value_arrow, debug_text(value));
        // The number of dimensions is compared before the extents so that each mismatch gets its
        // own message. Against {2,3}, a value of shape {3} fails here and one of shape {3,2} fails
        // in the next test.
        if (shape.size() != group_shape.size()) return refuse(UTIL::concat(head, T::rhs_dimension));
        if (shape != group_shape || !write_group(array, rhs, group.offset, group.count)) {
            return refuse(UTIL::concat(head, T::rhs_ranks));
        }
        return true;
    }
    // Reached, for example, by a scalar given for a whole row, or by an array given where the
    // indices already name one element.
    return refuse(std::string(T::unsupported_group));
}

// A typesafe array reached through a generic array, with the remaining indices.
bool assign_reached(const ARY& array, const std::vector<std::int32_t>& rest, Entity* value, const std::string& text) {
    const ET t = array.element_type;
    if (value == nullptr || value->type == ET::UNDEFINED) {
        return refuse(UTIL::concat(T::null_to_typesafe, text, T::null_to_typesafe_tail));
    }
    const std::string shown = debug_text(value);
    if (!fits(t, value, false)) return refuse(UTIL::concat(T::incompatible_lhs, text, T::value_arrow, shown));
    // Built ahead of the branches because two refusals share it: an array aimed at one element,
    // and the final one, for example for a scalar aimed at a whole row.
    const std::string incompatible =
        UTIL::concat(T::invalid_typesafe_assign, text, T::value_arrow, shown, T::incompatability);
    const bool element = (rest.size() == 1 && array.dimensions.empty()) || rest.size() == array.dimensions.size();
    if (element) {
        // fits accepts an array whose element type matches, so it must be stopped here:
        // store_value reads scalars only.
        if (value->type == ET::ARY) return refuse(incompatible);
        store_value(array, typesafe_position(array, rest), value);
        return true;
    }
    if (rest.size() < array.dimensions.size() && value->type == ET::ARY) {
        const ARY& rhs = *array_value(value);
        if (!ARY::elements_convertible_to(rhs, t)) {
            return refuse(UTIL::concat(T::invalid_multidim_assign, text, T::value_arrow, shown, T::rhs_uniform));
        }
        // The last index is held back, so last is the part it selects from. With rest {1} and
        // dimensions {2,3}, last is the array itself, and expected drops the leading 2 to become
        // {3}.
        const ARY last = rest.size() == 1 ? array : cut(array, rest, rest.size() - 1);
        const std::vector<std::int32_t> expected =
            last.dimensions.empty() ? std::vector<std::int32_t>{}
                                    : std::vector<std::int32_t>(last.dimensions.begin() + 1, last.dimensions.end());
        const std::vector<std::int32_t> shape = ARY::shape(rhs);
        const std::string head = UTIL::concat(T::invalid_multidim_assignment, text, T::value_arrow, shown);
        if (shape.size() != expected.size()) return refuse(UTIL::concat(head, T::rhs_dimensions));
        const ARY row = ARY::slice(last, rest.back());
        if (shape != expected || !write_group(array, rhs, row.offset, row.count)) {
            return refuse(UTIL::concat(head, T::rhs_ranks));
        }
        return true;
    }
    return refuse(incompatible);
}

// Needs at least one index, with the first one in range; assign_indexed ensures both. A null value
// is stored like any other, so a generic slot can be set to null.
bool assign_generic(ARY& array, const std::vector<std::int32_t>& indices, Entity* value, const std::string& text) {
    std::vector<Entity*>* items = ARY::elements(array);
    if (items == nullptr) return refuse(std::string(T::walk_error));
    if (indices.size() == 1) {
        (*items)[static_cast<std::size_t>(indices[0])] = value;
        return true;
    }
    Entity* current = (*items)[static_cast<std::size_t>(indices[0])];
    // Stops one index short, because the last one selects the slot to write. For indices {2,0,1},
    // current starts as item 2, the loop moves on to its item 0, and index 1 is left for the code
    // below.
    for (std::size_t j = 1; j + 1 < indices.size(); ++j) {
        ARY* inner = array_value(current);
        if (inner == nullptr) return refuse(std::string(T::walk_error));
        // A typesafe array has no entity slots to walk through, so it receives the index at j and
        // all later ones. For {2,0,1} with j = 1 that is {0,1}.
        if (inner->typesafe != 0) {
            return assign_reached(
                *inner, std::vector<std::int32_t>(indices.begin() + static_cast<std::ptrdiff_t>(j), indices.end()),
                value, text);
        }
        std::vector<Entity*>* inner_items = ARY::elements(*inner);
        const auto at = static_cast<std::size_t>(indices[j]);
        // Nested arrays may differ in length, so each deeper index is tested against the very list
        // it is used on.
        if (inner_items == nullptr || at >= inner_items->size()) return refuse(std::string(T::walk_error));
        current = (*inner_items)[at];
    }
    ARY* last = array_value(current);
    if (current == nullptr || last == nullptr) return refuse(std::string(T::walk_stop_error));
    if (last->typesafe != 0) return assign_reached(*last, {indices.back()}, value, text);
    std::vector<Entity*>* last_items = ARY::elements(*last);
    const auto at = static_cast<std::size_t>(indices.back());
    if (last_items == nullptr || at >= last_items->size()) return refuse(std::string(T::walk_error));
    (*last_items)[at] = value;
    return true;
}

// Keys are matched by their text. An existing entry keeps its place and has its value replaced; an
// unknown key is appended.
bool assign_map(DTS* frame, MAP& map, const std::vector<std::string>& index_texts, Entity* value,
                const std::string& text) {
    if (index_texts.size() != 1) {
        write_line(std::string(T::map_set_todo));
        return false;
    }
    const Entity* key = evaluate_expression(frame, index_texts[0]);
    if (key != nullptr && !is_primitive_key_type(key->type)) {
        return refuse(UTIL::concat(T::invalid_map_key, text, T::invalid_map_key_tail, T::arrow_discarded));
    }
    // A null key is accepted and filed under the fixed text null_key, which also keeps
    // entity_to_text from being handed a null reference.
    const std::string key_text = key == nullptr ? std::string(T::null_key) : entity_to_text(*key);
    const std::ptrdiff_t at = find_map_entry(map.entries, key_text);
    if (at >= 0) {
        map.entries[static_cast<std::size_t>(at)].value = value;
    } else {
        MAP::append_entry(map.entries, key_text, value);
    }
    return true;
}

bool assign_string(DTS* frame, STR& s, const std::vector<std::string>& index_texts, const Entity* value,
                   const std::string& text) {
    // Tested ahead of the index, so an empty string gets this message whatever stands in the
    // brackets.
    if (s.value.empty()) return refuse(UTIL::concat(T::empty_string, text, T::colon_arrow_discarded));
    if (index_texts.size() != 1) return refuse(UTIL::concat(T::single_index_token, text, T::colon_arrow_discarded));
    const std::optional<std::int32_t> index = read_index_text(frame, UTIL::trim(index_texts[0]));
    if (!index || *index < 0) {
        return refuse(UTIL::concat(T::string_index, text, T::string_index_tail, T::arrow_discarded));
    }
    // The index must lie below the length: for a string of 3 characters, 2 is the last one
    // accepted. The string is not extended.
    if (static_cast<std::size_t>(*index) >= s.value.size()) {
        return refuse(UTIL::concat(T::string_out_of_bounds, text, T::discarded));
    }
    if (value == nullptr) return refuse(UTIL::concat(T::null_char_rhs, text, T::null_char_rhs_tail));
    const CHR* c = char_value(value);
    // Only a CHR can replace a character; a STR is refused even when it holds just one.
    if (c == nullptr) {
        return refuse(
            UTIL::concat(T::char_rhs_type, text, T::equals, entity_type_names[type_index(value->type)], T::discarded));
    }
    s.value[static_cast<std::size_t>(*index)] = c->value;
    return true;
}

}  // namespace

bool assign_indexed(DTS* frame, const std::string& target_text, Entity* value) {
    const std::string& text = target_text;
    const std::string name = PARSE::array_name_of(text);
    const std::vector<std::string> index_texts = PARSE::split_array_accessors(text);
    Entity* target = evaluate_expression(frame, name);
    // Maps branch off before read_indices because their index is a key of a primitive type and
    // need not be an integer. The typed pointer is tested along with the type, as it is
    // dereferenced next.
    if (target != nullptr && target->type == ET::MAP && map_value(target) != nullptr) {
        return assign_map(frame, *map_value(target), index_texts, value, text);
    }
    if (target != nullptr && target->type == ET::STR && string_value(target) != nullptr) {
        return assign_string(frame, *string_value(target), index_texts, value, text);
    }
    if (target == nullptr || target->type != ET::ARY) {
        return refuse(UTIL::concat(T::failed_to_resolve, text, T::discarded));
    }
    ARY* array = array_value(target);
    if (array == nullptr) return refuse(std::string(T::array_assign_error));
    // read_indices returns an empty list, not a failure, when there are no texts, so that case
    // must be caught here. assign_generic reads indices[0] without asking.
    if (index_texts.empty()) return refuse(UTIL::concat(T::empty_index, text, T::discarded));
    const auto indices = read_indices(frame, index_texts);
    if (!indices) return refuse(UTIL::concat(T::array_index, text, T::array_index_tail, T::arrow_discarded));
    // Must stay ahead of both array paths, since assign_generic uses the first index without a
    // bounds test of its own.
    if (!ARY::index_in_range(*array, *indices)) return refuse(UTIL::concat(T::array_out_of_bounds, text, T::discarded));
    if (array->typesafe != 0) return assign_typesafe(*array, *indices, value, text);
    return assign_generic(*array, *indices, value, text);
}

}  // namespace CORE

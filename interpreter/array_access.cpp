/*
 * Evaluates an indexed expression by splitting it into a name and its index texts, evaluating the
 * name and dispatching on the type of the result. Arrays come in two kinds: typesafe ones read
 * values from a typed block, others walk nested entity pointers, and a walk can pass from the
 * second kind into the first. Entities already held by an array or map are returned as they are,
 * while typed elements, characters, row views and mesh subsets become new entities of the frame. A
 * failed lookup gives null, usually after a printed message.
 */
#include "interpreter/array_access.h"

#include <cstdio>

#include "core/entity_cache.h"
#include "core/msh.h"
#include "core/util.h"
#include "frontend/expression_syntax.h"
#include "frontend/literal_tokens.h"
#include "interpreter/array_declarations.h"
#include "interpreter/array_texts.h"
#include "interpreter/expressions.h"
#include "interpreter/maps.h"
#include "interpreter/marshalling.h"

namespace CORE {

namespace T = ARRAY_TEXT;

// Divides the running stride by each extent in turn. With count 6, dimensions {2,3} and offset 0,
// the indices {1,2} give strides 3 and 1 and position 3 + 2 = 5; {1} alone gives 3, the start of
// the second row. The indices are not range-checked here.
std::int64_t typesafe_position(const ARY& array, const std::vector<std::int32_t>& indices) {
    std::int64_t stride = array.count;
    std::int64_t position = array.offset < 0 ? 0 : array.offset;
    for (std::size_t j = 0; j < indices.size(); ++j) {
        // Without a declared dimension the whole count is the extent, so a flat array gets stride
        // 1 and its index is the position.
        const std::int64_t extent = j < array.dimensions.size() ? array.dimensions[j] : array.count;
        // An extent of zero makes the stride zero and avoids a division by zero.
        stride = extent > 0 ? stride / extent : 0;
        position += stride * indices[j];
    }
    return position;
}

namespace {

void write_line(const std::string& line) { CORE::write_console_line(line); }

// Returns null after printing, so that callers can report and leave in one statement.
Entity* null_after(std::string_view head, const std::string& text, std::string_view tail) {
    UTIL::print_error(UTIL::concat(head, text, tail));
    return nullptr;
}

// A copy of the element at a block position as a new entity of the element type.
Entity* read_element(DTS* frame, const ARY& array, std::int64_t position) {
    const auto at = static_cast<std::size_t>(position);
    // A missing block or a position past its end leaves the switch through `break` and reaches the
    // shared error below; only a successful read returns from inside a case.
    switch (array.element_type) {
        case ET::INT:
            if (const IntBlock* b = ARY::int_block(array); b != nullptr && position < b->size())
                return make_int_entity(frame, b->values[at]);
            break;
        case ET::DBL:
            if (const DoubleBlock* b = ARY::double_block(array); b != nullptr && position < b->size())
                return make_double_entity(frame, b->values[at]);
            break;
        case ET::LNG:
            if (const LongBlock* b = ARY::long_block(array); b != nullptr && position < b->size())
                return make_long_entity(frame, b->values[at]);
            break;
        case ET::BLN:
            if (const BoolBlock* b = ARY::bool_block(array); b != nullptr && position < b->size())
                return make_bool_entity(frame, b->get(position) ? 1 : 0);
            break;
        case ET::CHR:
            if (const CharBlock* b = ARY::char_block(array); b != nullptr && position < b->size())
                return make_char_entity(frame, b->values[at]);
            break;
        case ET::STR:
            if (const StringBlock* b = ARY::string_block(array); b != nullptr && position < b->size())
                return make_string_entity(frame, b->values[at]);
            break;
        default:
            break;
    }
    UTIL::print_error(T::typesafe_access_error);
    return nullptr;
}

// A complete set of indices reads one element, and an array without dimensions counts as complete
// with a single index. Anything else becomes a slice: one index on dimensions {2,3} gives a row.
Entity* access_typesafe(DTS* frame, const ARY& array, const std::vector<std::int32_t>& indices) {
    if ((indices.size() == 1 && array.dimensions.empty()) || indices.size() == array.dimensions.size()) {
        return read_element(frame, array, typesafe_position(array, indices));
    }
    ARY view = ARY::slice(array, indices);
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    // The entity points at the view, so the view is moved into the frame's cache first; a pointer
    // to the local would dangle after the return.
    store->arrays.push_back(std::move(view));
    return make_entity(frame, ET::ARY, &store->arrays.back());
}

// The text a character fallback reads: the STR element addressed by the prefix.
std::string fallback_text(const ARY& array, const std::vector<std::int32_t>& prefix) {
    // Every failure gives an empty text. The caller needs no separate error path, because no
    // character index is below a size of zero.
    auto typesafe_text = [](const ARY& a, const std::vector<std::int32_t>& idx) -> std::string {
        const StringBlock* block = ARY::string_block(a);
        if (block == nullptr) return std::string();
        const std::int64_t position = typesafe_position(a, idx);
        return position >= 0 && position < block->size() ? block->values[static_cast<std::size_t>(position)]
                                                         : std::string();
    };
    if (array.typesafe != 0) return typesafe_text(array, prefix);
    const std::vector<Entity*>* items = ARY::elements(array);
    // Reading prefix[0] needs a non-empty prefix, which the caller ensures by requiring at least
    // two indices.
    if (items == nullptr || prefix[0] >= static_cast<std::int32_t>(items->size())) return std::string();
    const Entity* current = (*items)[static_cast<std::size_t>(prefix[0])];
    for (std::size_t j = 1; j < prefix.size(); ++j) {
        const ARY* inner = array_value(current);
        if (inner == nullptr) return std::string();
        if (inner->typesafe != 0) {
            // From a typesafe array on, the remaining indices are resolved together. They must
            // address a single element, since a row is not a text.
            const std::vector<std::int32_t> rest(prefix.begin() + static_cast<std::ptrdiff_t>(j), prefix.end());
            const bool addressed =
                (rest.size() == 1 && inner->dimensions.empty()) || rest.size() == inner->dimensions.size();
            return addressed ? typesafe_text(*inner, rest) : std::string();
        }
        const std::vector<Entity*>* inner_items = ARY::elements(*inner);
        if (inner_items == nullptr || prefix[j] >= static_cast<std::int32_t>(inner_items->size())) {
            return std::string();
        }
        current = (*inner_items)[static_cast<std::size_t>(prefix[j])];
    }
    const STR* s = string_value(current);
    return s == nullptr ? std::string() : s->value;
}

// Checks the indices against the outer array, then follows one index per nesting level until they
// run out or a typesafe array takes over the rest.
Entity* access_array(DTS* frame, const Entity* target, const std::string& text,
                     const std::vector<std::string>& index_texts) {
    const ARY* array = array_value(target);
    if (array == nullptr) {
        UTIL::print_error(T::array_access_error);
        return nullptr;
    }
    if (index_texts.empty()) return null_after(T::empty_index, text, T::returning_null);
    const auto indices = read_indices(frame, index_texts);
    if (!indices) return null_after(T::array_index, text, UTIL::concat(T::array_index_tail, T::arrow_null));
    if (!ARY::index_in_range(*array, *indices)) {
        // The last index may address a character of a text element.
        if (indices->size() >= 2) {
            // If the range check rejects {1,2} on an array holding "ab" and "xyz", the prefix {1}
            // selects "xyz" and the last index 2 gives 'z'.
            const std::vector<std::int32_t> prefix(indices->begin(), indices->end() - 1);
            if (ARY::index_in_range(*array, prefix)) {
                const std::string s = fallback_text(*array, prefix);
                // The cast turns a negative index into a huge number, so this one comparison
                // rejects both ends.
                if (static_cast<std::size_t>(indices->back()) < s.size()) {
                    return make_char_entity(frame, s[static_cast<std::size_t>(indices->back())]);
                }
            }
        }
        return null_after(T::array_out_of_bounds, text, T::returning_null);
    }
    if (array->typesafe != 0) return access_typesafe(frame, *array, *indices);
    const std::vector<Entity*>* items = ARY::elements(*array);
    if (items == nullptr) return nullptr;
    // Relies on the range check above for the first index; deeper levels are checked against their
    // own size inside the loop.
    Entity* current = (*items)[static_cast<std::size_t>((*indices)[0])];
    for (std::size_t j = 1; j < indices->size(); ++j) {
        const ARY* inner = array_value(current);
        if (inner == nullptr) {
            UTIL::print_error(T::array_access_error);
            return nullptr;
        }
        if (inner->typesafe != 0) {
            // Passes on only the indices not yet used: {2,0,1} with a typesafe array at element 2
            // hands over {0,1}.
            return access_typesafe(
                frame, *inner,
                std::vector<std::int32_t>(indices->begin() + static_cast<std::ptrdiff_t>(j), indices->end()));
        }
        const std::vector<Entity*>* inner_items = ARY::elements(*inner);
        const auto at = static_cast<std::size_t>((*indices)[j]);
        if (inner_items == nullptr || at >= inner_items->size()) {
            UTIL::print_error(T::array_access_error);
            return nullptr;
        }
        current = (*inner_items)[at];
    }
    // A null element is a valid result, so it brings a warning rather than an error and is still
    // returned.
    if (current == nullptr) {
        write_line(UTIL::concat(T::warning_open, T::result_is_null, text, T::warning_close));
    }
    return current;
}

// Takes exactly one index and yields a new character entity, so index 1 on "abc" gives 'b'.
Entity* access_string(DTS* frame, const STR& s, const std::string& text, const std::vector<std::string>& index_texts) {
    if (s.value.empty()) return null_after(T::empty_string, text, T::colon_returning_null);
    if (index_texts.size() != 1) return null_after(T::single_index_token, text, T::colon_returning_null);
    const std::optional<std::int32_t> index = read_index_text(frame, UTIL::trim(index_texts[0]));
    // Negative values must be rejected here, before the next test casts the index to an unsigned
    // type.
    if (!index || *index < 0)
        return null_after(T::string_index, text, UTIL::concat(T::string_index_tail, T::arrow_null));
    if (static_cast<std::size_t>(*index) >= s.value.size())
        return null_after(T::string_out_of_bounds, text, T::returning_null);
    return make_char_entity(frame, s.value[static_cast<std::size_t>(*index)]);
}

Entity* access_map(DTS* frame, const MAP& map, const std::string& text, const std::vector<std::string>& index_texts) {
    if (index_texts.size() != 1) {
        write_line(std::string(T::map_get_todo));
        return nullptr;
    }
    const Entity* key = evaluate_expression(frame, index_texts[0]);
    // A key that evaluates to null is not an error yet; it is looked up under the reserved null
    // text.
    if (key == nullptr) {
        const std::ptrdiff_t at = find_map_entry(map.entries, std::string(T::null_key));
        if (at >= 0) return map.entries[static_cast<std::size_t>(at)].value;
    } else if (is_primitive_key_type(key->type)) {
        // Keys are matched by their text form, and an exact entry takes precedence over a wildcard
        // for the key's type.
        const std::ptrdiff_t at = find_map_entry(map.entries, entity_to_text(*key));
        if (at >= 0) return map.entries[static_cast<std::size_t>(at)].value;
        // The wildcard result is returned directly, even when it is null, so the message below is
        // left to null keys without an entry and to keys of other types.
        return find_wildcard_value(map.entries, key->type);
    }
    return null_after(T::invalid_map_key, text, UTIL::concat(T::invalid_map_key_tail, T::arrow_null));
}

// The entity points at a copy kept in the frame's cache, so the caller can destroy its own mesh
// afterwards.
Entity* wrap_mesh(DTS* frame, const MSH& mesh) {
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    store->meshes.push_back(MSH::copy(mesh));
    return make_entity(frame, ET::MSH, &store->meshes.back());
}

// Selects the part of a mesh whose entries in K equal the identifier's number. An unknown
// identifier or one without entries gives an empty mesh rather than null.
Entity* access_mesh(DTS* frame, Entity* target, const std::vector<std::string>& index_texts) {
    if (index_texts.size() != 1) {
        write_line(std::string(T::invalid_symbolic_accessor));
        return nullptr;
    }
    write_line(UTIL::concat(T::index_token, index_texts[0], T::line_close));
    const STR* name = string_value(evaluate_expression(frame, index_texts[0]));
    DTS_EntityCache* store = store_of(frame);
    if (store == nullptr) return nullptr;
    const int index = find_or_add_identifier(*store, name == nullptr ? std::string() : name->value, false);
    write_line(UTIL::concat(T::index_id, std::to_string(index), T::line_close));
    // Serves as the empty result for two branches and as the base of the subset in the third.
    MSH local = MSH::init({}, {0}, 0, 3);
    Entity* result = nullptr;
    if (index == -1) {
        result = wrap_mesh(frame, local);
    } else {
        MSH* mesh = static_cast<MSH*>(target->value);
        std::int64_t count = 0;
        for (const std::int32_t k : mesh->K) count += k == index ? 1 : 0;
        if (count == 0) {
            write_line(UTIL::concat(T::empty_subset, std::to_string(index), T::line_close));
            result = wrap_mesh(frame, local);
        } else {
            write_line(UTIL::concat(T::subset_access, std::to_string(index), ":[", std::to_string(count), "/",
                                    std::to_string(mesh->K.size()), "]"));
            // When every entry matches, the original entity is returned and nothing is copied.
            // With K = {4,4,7}, identifier 4 matches 2 of 3 and takes the other branch.
            if (count == static_cast<std::int64_t>(mesh->K.size())) {
                result = target;
            } else {
                // The subset refers back to the source mesh through a plain pointer and names the
                // selected identifier, without copying the source's arrays here.
                local.host = mesh;
                local.K = {index};
                result = wrap_mesh(frame, local);
            }
        }
    }
    // All branches meet here so that the local mesh is released once; a wrapped result already has
    // its own copy.
    MSH::destroy(local);
    return result;
}

}  // namespace

Entity* access_indexed(DTS* frame, const std::string& text) {
    const std::string name = PARSE::array_name_of(text);
    const std::vector<std::string> index_texts = PARSE::split_array_accessors(text);
    // The target is evaluated before any index expression, because the access functions evaluate
    // the index texts themselves.
    Entity* target = evaluate_expression(frame, name);
    if (target != nullptr && target->value != nullptr) {
        switch (target->type) {
            case ET::MSH:
                return access_mesh(frame, target, index_texts);
            case ET::STR:
                return access_string(frame, *string_value(target), text, index_texts);
            case ET::ARY:
                return access_array(frame, target, text, index_texts);
            case ET::MAP:
                return access_map(frame, *map_value(target), text, index_texts);
            default:
                break;
        }
    } else if (target != nullptr && target->type == ET::ARY) {
        // An array entity without a value still goes to access_array, whose own check chooses the
        // message; other types without a value fall through to the general one.
        return access_array(frame, target, text, index_texts);
    }
    return null_after(T::failed_to_resolve, text, T::returning_null);
}

}  // namespace CORE

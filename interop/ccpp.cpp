/*
 * Flattens the state of an evaluated root frame into index-linked sections, and rebuilds that
 * state in a fresh frame. Capture keeps a scratch map from record address to position: it lays
 * down values first, then entities, then the arrays and maps that refer to entities, and variables
 * last. Restore works in two passes, first creating entities with empty containers, then linking
 * container elements by entity index, before it binds variables and the result. Both directions
 * use -1 for a missing link, and restore checks indices against their section so that a damaged
 * link becomes null.
 */
#include "interop/ccpp.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/array.h"
#include "core/dts.h"
#include "core/entity.h"
#include "core/entity_cache.h"
#include "core/parameter.h"
#include "core/util.h"
#include "interop/interop_texts.h"

// ---- value semantics --------------------------------------------------------

CCPP CCPP::copy(const CCPP& source) { return source; }

// Copies section by section through the struct's own assignment. The address check makes assigning
// a record to itself a plain return.
CCPP& CCPP::assign(CCPP& target, const CCPP& source) {
    if (&target != &source) target = source;
    return target;
}

// Assigning a default record also resets the scalar fields, so active goes back to 0, empty to 1,
// and mode and result to -1.
void CCPP::destroy(CCPP& record) { record = CCPP{}; }

namespace {

// Marks an absent link in every index list. Valid positions start at 0, so a plain sign test tells
// the two apart.
constexpr std::int32_t none = -1;

// Type codes are the numeric values of the enumerators, so renumbering ET changes the meaning of
// records already captured.
std::int32_t code_of(ET type) { return static_cast<std::int32_t>(type); }

std::int32_t size_of(std::size_t n) { return static_cast<std::int32_t>(n); }

// Positions of captured records (values, arrays, maps, entities) by address:
// the capture's scratch index, kept outside the records.
using IndexMap = std::unordered_map<const void*, std::int32_t>;

// A null pointer and an address that was never captured both give -1. A link to something outside
// the captured lists therefore turns into a missing link instead of a stray pointer.
std::int32_t index_of(const IndexMap& index, const void* record) {
    if (record == nullptr) return none;
    const auto found = index.find(record);
    return found == index.end() ? none : found->second;
}

// Appends a scalar or text value to its section; its position, or -1 for a
// type without a section.
std::int32_t append_value(CCPP& r, const Entity& e) {
    // An entity whose typed value is missing still gets a slot, holding zero, false or an empty
    // text, so the returned position always names an element that exists. The position is the
    // section's size after the append minus one: the first int appended to an empty section
    // returns 0.
    switch (e.type) {
        case ET::INT:
            r.ints.push_back(int_value(&e) ? int_value(&e)->value : 0);
            return size_of(r.ints.size()) - 1;
        case ET::DBL:
            r.doubles.push_back(double_value(&e) ? double_value(&e)->value : 0.0);
            return size_of(r.doubles.size()) - 1;
        case ET::LNG:
            r.longs.push_back(long_value(&e) ? long_value(&e)->value : 0);
            return size_of(r.longs.size()) - 1;
        case ET::BLN:
            // Any nonzero stored value becomes true, because the section keeps single bits.
            // Restore later hands back exactly 1 or 0.
            r.bools.push_back(bool_value(&e) != nullptr && bool_value(&e)->value != 0);
            return size_of(r.bools.size()) - 1;
        case ET::CHR:
            r.chars.push_back(char_value(&e) ? char_value(&e)->value : '\0');
            return size_of(r.chars.size()) - 1;
        case ET::STR:
            r.strings.push_back(string_value(&e) ? string_value(&e)->value : std::string());
            return size_of(r.strings.size()) - 1;
        default:
            return none;
    }
}

// Copies the count values of a root typesafe array (from its offset) to the
// end of its element type's section; the start position, or -1.
std::int32_t append_block(CCPP& r, const ARY& a) {
    // Negative offsets and counts are treated as 0 so that the loops below start at a valid
    // position or do not run.
    const std::int64_t from = a.offset < 0 ? 0 : a.offset;
    const std::int64_t n = a.count < 0 ? 0 : a.count;
    // The start is read before anything is appended. With 10 ints already in the section, an array
    // of offset 2 and count 3 over a block of 8 appends block positions 2, 3 and 4 and returns 10.
    // A null block appends nothing but still returns a start.
    const auto copy_values = [&](const auto* block, auto& section) -> std::int32_t {
        const std::int32_t start = size_of(section.size());
        for (std::int64_t k = 0; block != nullptr && k < n && from + k < block->size(); ++k) {
            section.push_back(block->values[static_cast<std::size_t>(from + k)]);
        }
        return start;
    };
    switch (a.element_type) {
        case ET::INT:
            return copy_values(ARY::int_block(a), r.ints);
        case ET::DBL:
            return copy_values(ARY::double_block(a), r.doubles);
        case ET::LNG:
            return copy_values(ARY::long_block(a), r.longs);
        case ET::CHR:
            return copy_values(ARY::char_block(a), r.chars);
        case ET::STR:
            return copy_values(ARY::string_block(a), r.strings);
        // Bool blocks are read through get rather than a values list, so they need their own loop
        // with the same bounds.
        case ET::BLN: {
            const std::int32_t start = size_of(r.bools.size());
            const BoolBlock* block = ARY::bool_block(a);
            for (std::int64_t k = 0; block != nullptr && k < n && from + k < block->size(); ++k) {
                r.bools.push_back(block->get(from + k));
            }
            return start;
        }
        default:
            return none;
    }
}

}  // namespace

// ---- capture ----------------------------------------------------------------

bool CCPP::capture(DTS* frame, CCPP& r) {
    // Without a frame or a store there is nothing to read, and the record keeps whatever it held.
    DTS_EntityCache* store = frame == nullptr ? nullptr : frame->cache;
    if (store == nullptr) return true;
    IndexMap index;

    // Script parameters: one entity each, values first in their sections.
    std::vector<const Entity*> parameter_entities;
    if (frame->parameters != nullptr) {
        const ParameterSet& set = *frame->parameters;
        for (const Parameter& p : set.parameters) {
            // A parameter whose value index lies outside the value list is kept as null instead of
            // being skipped, so the parameter's position still equals its entity index.
            const bool present = p.value_index >= 0 && static_cast<std::size_t>(p.value_index) < set.values.size();
            parameter_entities.push_back(present ? &set.values[static_cast<std::size_t>(p.value_index)] : nullptr);
        }
    }
    // Every section is sized once from the store's counts (the parameters'
    // values, the store's values, the values held in typesafe blocks).
    const auto reserve = [&](auto& section, std::size_t values, std::int64_t block_total) {
        // The three parts add up to an upper estimate for one section: 2 parameters, 5 store
        // values and a block total of 100 reserve 107 places. It only avoids regrowth; a wrong
        // total costs time, not correctness.
        section.reserve(parameter_entities.size() + values +
                        static_cast<std::size_t>(std::max<std::int64_t>(block_total, 0)));
    };
    reserve(r.ints, store->ints.size(), store->int_total);
    reserve(r.doubles, store->doubles.size(), store->double_total);
    reserve(r.longs, store->longs.size(), store->long_total);
    reserve(r.bools, store->bools.size(), store->bool_total);
    reserve(r.chars, store->chars.size(), store->char_total);
    reserve(r.strings, store->strings.size(), store->string_total);
    r.outlines.reserve(store->shapes.size());
    for (auto* list : {&r.array_types, &r.array_dimension_counts, &r.array_roots, &r.array_offsets, &r.array_counts}) {
        list->reserve(store->arrays.size());
    }
    r.array_extents.reserve(store->arrays.size());
    r.array_items.reserve(store->arrays.size());
    r.map_keys.reserve(store->maps.size());
    r.map_values.reserve(store->maps.size());
    const std::size_t entity_total = parameter_entities.size() + store->entities.size();
    r.entity_types.reserve(entity_total);
    r.entity_depths.reserve(entity_total);
    r.entity_values.reserve(entity_total);
    for (std::size_t i = 0; i < parameter_entities.size(); ++i) {
        const Entity* e = parameter_entities[i];
        // A null parameter is recorded as UNDEFINED with value -1. Parameters of a type without a
        // scalar or text section, such as arrays, keep their type code but also get -1 from
        // append_value.
        r.entity_types.push_back(code_of(e == nullptr ? ET::UNDEFINED : e->type));
        r.entity_depths.push_back(none);
        r.entity_values.push_back(e == nullptr ? none : append_value(r, *e));
        // The address is registered so that array elements, map values, variables and the result
        // can refer to a parameter's entity directly.
        if (e != nullptr) index[e] = size_of(i);
    }

    // Store values in store order, type by type.
    for (const INT& v : store->ints) {
        // The position is taken before the push, so it is the slot the value is about to fill. It
        // already counts the parameter values placed ahead of it, and the other value loops below
        // follow the same order.
        index[&v] = size_of(r.ints.size());
        r.ints.push_back(v.value);
    }
    for (const DBL& v : store->doubles) {
        index[&v] = size_of(r.doubles.size());
        r.doubles.push_back(v.value);
    }
    for (const LNG& v : store->longs) {
        index[&v] = size_of(r.longs.size());
        r.longs.push_back(v.value);
    }
    for (const BLN& v : store->bools) {
        index[&v] = size_of(r.bools.size());
        r.bools.push_back(v.value != 0);
    }
    for (const CHR& v : store->chars) {
        index[&v] = size_of(r.chars.size());
        r.chars.push_back(v.value);
    }
    for (const STR& v : store->strings) {
        index[&v] = size_of(r.strings.size());
        r.strings.push_back(v.value);
    }
    r.meshes.reserve(store->meshes.size());
    for (const MSH& m : store->meshes) {
        index[&m] = size_of(r.meshes.size());
        // A fragment view is stored as the faces it selects: its host stays behind.
        r.meshes.push_back(CORE::mesh_out_of_store(m));
        // The record must not point into the store it came from, which may be gone by the time the
        // record is restored.
        r.meshes.back().host = nullptr;
    }
    for (const SHP& s : store->shapes) {
        index[&s] = size_of(r.outlines.size());
        r.outlines.push_back(SHP::copy(s));
    }
    // Arrays and maps get their positions here, well before their contents are written, because
    // the entities below refer to them by position while their own elements refer back to
    // entities. Numbering first breaks that circle.
    std::int32_t position = 0;
    for (const ARY& a : store->arrays) index[&a] = position++;
    position = 0;
    for (const MAP& m : store->maps) index[&m] = position++;

    // Store entities.
    std::int32_t p = size_of(parameter_entities.size());
    // Store entities are numbered after the parameters: with 2 parameters and 3 store entities,
    // the latter take indices 2, 3 and 4. All of them must be in the index before any array
    // element, map value or variable is resolved.
    for (const Entity& e : store->entities) {
        r.entity_types.push_back(code_of(e.type));
        r.entity_depths.push_back(e.depth);
        const std::int32_t value = index_of(index, e.value);
        r.entity_values.push_back(value < 0 ? 0 : value);
        index[&e] = p++;
    }

    // Arrays: roots copy their values behind the store values; views find
    // their root in a second pass.
    std::vector<const ARY*> arrays;
    // Every branch below pushes exactly one entry to each of the array lists. Restore reads those
    // lists in parallel by array position, so a skipped push would shift every later array.
    for (const ARY& a : store->arrays) {
        arrays.push_back(&a);
        r.array_types.push_back(code_of(a.element_type));
        r.array_counts.push_back(a.count);
        if (a.typesafe != 0) {
            r.array_dimension_counts.push_back(size_of(a.dimensions.size()));
            r.array_extents.push_back(a.dimensions);
            // The 1 is only a placeholder for a view. Being non-negative, it keeps the view from
            // passing as a root until the second pass puts the real index in.
            r.array_roots.push_back(a.view != 0 ? 1 : none);
            r.array_offsets.push_back(a.offset);
            if (a.view != 0) {
                r.array_items.emplace_back();
            } else {
                // A root's item list holds exactly one number, the start of its values in the
                // typed section. Restore insists on that length of one.
                r.array_items.push_back({append_block(r, a)});
            }
        } else {
            r.array_dimension_counts.push_back(1);
            r.array_extents.emplace_back();
            r.array_roots.push_back(none);
            // The offset of -1 is what marks an array as generic on restore, so typesafe arrays
            // must carry an offset of 0 or more.
            r.array_offsets.push_back(none);
            std::vector<std::int32_t> items;
            if (const std::vector<Entity*>* elements = ARY::elements(a)) {
                // Null elements are recorded as -1 rather than dropped, which keeps element
                // positions and the count in step.
                for (const Entity* item : *elements) items.push_back(index_of(index, item));
            }
            r.array_items.push_back(std::move(items));
        }
    }
    // A view is matched to the root that holds the same data block. For a root at 0 and its view
    // at 1, the list goes from -1, 1 after the first pass to -1, 0 here. If no root matches, the
    // view keeps -1 and, having no items, is turned away by the length test in rebuild_root.
    for (std::size_t a = 0; a < arrays.size(); ++a) {
        if (arrays[a]->typesafe == 0 || arrays[a]->view == 0) continue;
        r.array_roots[a] = none;
        for (std::size_t root = 0; root < arrays.size(); ++root) {
            if (r.array_roots[root] < 0 && arrays[root]->typesafe != 0 && arrays[root]->view == 0 &&
                arrays[root]->data == arrays[a]->data) {
                r.array_roots[a] = size_of(root);
                break;
            }
        }
    }

    // Maps.
    for (const MAP& m : store->maps) {
        std::vector<std::string> keys;
        std::vector<std::int32_t> values;
        // Keys and values are pushed in pairs, so position k in one list belongs to position k in
        // the other, and the order of entries is kept.
        for (const MapEntry& entry : m.entries) {
            keys.push_back(entry.key);
            values.push_back(index_of(index, entry.value));
        }
        r.map_keys.push_back(std::move(keys));
        r.map_values.push_back(std::move(values));
    }

    // Root variables, result and identifier registry.
    const auto entity_index = [&](const Entity* e) {
        // An UNDEFINED entity is recorded like a null one, so a variable or result that holds it
        // comes back as null.
        return (e == nullptr || e->type == ET::UNDEFINED) ? none : index_of(index, e);
    };
    r.variable_names.reserve(frame->variables.size());
    r.variable_entities.reserve(frame->variables.size());
    for (const Variable& v : frame->variables) {
        r.variable_names.push_back(v.name);
        r.variable_entities.push_back(entity_index(v.value));
    }
    r.result = entity_index(frame->result);
    r.identifiers = store->identifiers;
    return true;
}

// ---- restore ----------------------------------------------------------------

namespace {

// Takes a signed 64-bit index so that -1 is refused by the sign test before the cast to an
// unsigned size. A list of 3 accepts 0, 1 and 2.
template <typename List>
bool in_range(const List& list, std::int64_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size();
}

// The types handled here must match those of append_block, section_size and fill_root_array. A new
// typed block needs a case in all four, otherwise its arrays are lost on the way in or out.
ARY* make_root_array(DTS* frame, ET type, std::int64_t n, const std::vector<std::int32_t>& extents) {
    switch (type) {
        case ET::INT:
            return CORE::make_typesafe_int_array(frame, n, extents);
        case ET::DBL:
            return CORE::make_typesafe_double_array(frame, n, extents);
        case ET::LNG:
            return CORE::make_typesafe_long_array(frame, n, extents);
        case ET::BLN:
            return CORE::make_typesafe_bool_array(frame, n, extents);
        case ET::CHR:
            return CORE::make_typesafe_char_array(frame, n, extents);
        case ET::STR:
            return CORE::make_typesafe_string_array(frame, n, extents);
        default:
            return nullptr;
    }
}

// Values of an element type's section; 0 for types without one.
std::int64_t section_size(const CCPP& r, ET type) {
    switch (type) {
        case ET::INT:
            return static_cast<std::int64_t>(r.ints.size());
        case ET::DBL:
            return static_cast<std::int64_t>(r.doubles.size());
        case ET::LNG:
            return static_cast<std::int64_t>(r.longs.size());
        case ET::BLN:
            return static_cast<std::int64_t>(r.bools.size());
        case ET::CHR:
            return static_cast<std::int64_t>(r.chars.size());
        case ET::STR:
            return static_cast<std::int64_t>(r.strings.size());
        default:
            return 0;
    }
}

// Whether a view's extents (none for one dimension) multiply to its count.
// The running product is capped just above the count, so it cannot overflow
// and still compares equal only when the true product does.
bool extents_cover(const std::vector<std::int32_t>& extents, std::int64_t count) {
    // Extents 2 and 3 with count 6 give 2, then 6, and pass. Extents 4 and 5 give 4, then 20
    // capped to 7, and fail. A later extent of 0 still brings a capped product down to 0, so a
    // count of 0 is matched correctly.
    std::int64_t product = 1;
    for (const std::int32_t extent : extents) {
        if (extent < 0) return false;
        product = std::min(product * extent, count + 1);
    }
    return extents.empty() || product == count;
}

// Fills a new root array's block from its section, from position start on.
void fill_root_array(const CCPP& r, ARY& a, std::int64_t start) {
    // The loop stops at the shortest of the array's count, the new block and the section. Values
    // are written from block position 0, whatever the section start is.
    const std::int64_t n = a.count;
    const auto fill = [&](auto* block, const auto& section) {
        for (std::int64_t k = 0; block != nullptr && k < n && k < block->size() && in_range(section, start + k); ++k) {
            block->values[static_cast<std::size_t>(k)] = section[static_cast<std::size_t>(start + k)];
        }
    };
    switch (a.element_type) {
        case ET::INT:
            fill(ARY::int_block(a), r.ints);
            break;
        case ET::DBL:
            fill(ARY::double_block(a), r.doubles);
            break;
        case ET::LNG:
            fill(ARY::long_block(a), r.longs);
            break;
        case ET::CHR:
            fill(ARY::char_block(a), r.chars);
            break;
        case ET::STR:
            fill(ARY::string_block(a), r.strings);
            break;
        case ET::BLN: {
            BoolBlock* block = ARY::bool_block(a);
            for (std::int64_t k = 0; block != nullptr && k < n && k < block->size() && in_range(r.bools, start + k);
                 ++k) {
                block->set(k, r.bools[static_cast<std::size_t>(start + k)]);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

bool CCPP::restore(DTS* frame, const CCPP& r) {
    DTS_EntityCache* store = CORE::store_of(frame);
    if (store == nullptr) return true;
    const std::size_t entity_total = r.entity_types.size();
    // Slots start as null and stay null when an entry cannot be rebuilt. Entity indices therefore
    // keep their meaning even if some entries fail.
    std::vector<Entity*> entities(entity_total, nullptr);
    std::vector<ARY*> arrays(r.array_types.size(), nullptr);
    // Kept apart from the arrays list, which also holds generic arrays and views, because a view
    // may only be built on a typesafe root.
    std::vector<bool> rebuilt_root(r.array_types.size(), false);
    std::vector<MAP*> maps(r.map_keys.size(), nullptr);
    const auto array_field = [](const std::vector<std::int32_t>& list, std::size_t a) {
        return a < list.size() ? list[a] : none;
    };
    const auto extents_of = [&](std::size_t a) {
        return a < r.array_extents.size() ? r.array_extents[a] : std::vector<std::int32_t>{};
    };
    const auto element_type_of = [&](std::size_t a) -> std::optional<ET> {
        const std::int32_t code = r.array_types[a];
        // The code is checked before the cast, and UNDEFINED is the highest code let through. That
        // relies on it being the last enumerator.
        if (code < 0 || code > code_of(ET::UNDEFINED)) return std::nullopt;
        return static_cast<ET>(code);
    };
    // Arrays that some entity of the record rebuilds; a root that none names
    // lives on only through its views.
    std::vector<bool> named_by_entity(r.array_types.size(), false);
    for (std::size_t i = 0; i < entity_total; ++i) {
        if (r.entity_types[i] == code_of(ET::ARY) && i < r.entity_values.size() &&
            in_range(named_by_entity, r.entity_values[i])) {
            named_by_entity[static_cast<std::size_t>(r.entity_values[i])] = true;
        }
    }

    // A generic array of AK null elements; AI must name every one of them (so
    // a damaged count cannot ask for more elements than the record holds).
    const auto rebuild_generic = [&](std::size_t a) -> ARY* {
        const std::optional<ET> element = element_type_of(a);
        const std::int32_t count = array_field(r.array_counts, a);
        if (!element || count < 0 || a >= r.array_items.size() ||
            r.array_items[a].size() < static_cast<std::size_t>(count)) {
            return nullptr;
        }
        ARY* generic = CORE::make_generic_array(frame, std::vector<Entity*>(static_cast<std::size_t>(count), nullptr));
        if (generic != nullptr) generic->element_type = *element;
        return generic;
    };
    // A root typesafe array filled from its element type's section; its values
    // must lie inside the section.
    const auto rebuild_root = [&](std::size_t a) -> ARY* {
        const std::optional<ET> element = element_type_of(a);
        const std::int32_t count = array_field(r.array_counts, a);
        // The single item is the section start, so any other length means this is not a usable
        // root.
        if (!element || count < 0 || a >= r.array_items.size() || r.array_items[a].size() != 1) return nullptr;
        const std::int64_t start = r.array_items[a][0];
        // The sum is done in 64 bits. In a section of 10 values, start 7 with count 3 ends at 10
        // and passes, while count 4 ends at 11 and is refused. An empty array needs no valid
        // start.
        if (count > 0 && (start < 0 || start + count > section_size(r, *element))) return nullptr;
        ARY* root = make_root_array(frame, *element, count, extents_of(a));
        if (root == nullptr) return nullptr;
        if (count > 0) fill_root_array(r, *root, start);
        arrays[a] = root;
        rebuilt_root[a] = true;
        return root;
    };
    // A view sharing the block of its rebuilt root. A root that no entity
    // rebuilds (its variable rebound while the view lived on) is rebuilt here,
    // without an entity, as the store kept it.
    const auto rebuild_view = [&](std::size_t a) -> ARY* {
        const std::optional<ET> element = element_type_of(a);
        const std::int32_t root = array_field(r.array_roots, a);
        // Only a true root (offset not negative, no root of its own) that no entity names is built
        // early. Building one that an entity does name would give that entity a second block
        // later, cut off from this view. Such a root must instead appear earlier in the entity
        // list than its views.
        if (root >= 0 && static_cast<std::size_t>(root) < a && !rebuilt_root[static_cast<std::size_t>(root)] &&
            !named_by_entity[static_cast<std::size_t>(root)] &&
            array_field(r.array_offsets, static_cast<std::size_t>(root)) >= 0 &&
            array_field(r.array_roots, static_cast<std::size_t>(root)) < 0) {
            rebuild_root(static_cast<std::size_t>(root));
        }
        // A root index of -1 becomes a huge number when cast to an unsigned size, so the first
        // comparison catches it before it is used as a subscript.
        if (!element || static_cast<std::size_t>(root) >= a || !rebuilt_root[static_cast<std::size_t>(root)] ||
            arrays[static_cast<std::size_t>(root)]->element_type != *element) {
            INTEROP::print_line(INTEROP::TEXT::invariant_violation);
            return nullptr;
        }
        const ARY& host = *arrays[static_cast<std::size_t>(root)];
        const std::int64_t offset = array_field(r.array_offsets, a);
        const std::int64_t count = array_field(r.array_counts, a);
        const std::vector<std::int32_t> extents = extents_of(a);
        // The view must lie inside its root: in a root of 6 values, offset 4 with count 2 fits and
        // count 3 does not.
        if (count < 0 || offset + count > host.count || !extents_cover(extents, count)) return nullptr;
        ARY view;
        view.element_type = *element;
        // Sharing the block instead of copying it keeps view and root on the same values, as they
        // were at capture.
        view.data = host.data;
        view.count = static_cast<std::int32_t>(count);
        view.offset = static_cast<std::int32_t>(offset);
        view.typesafe = 1;
        view.typed_block = 1;
        view.dimensions = extents;
        view.view = 1;
        store->arrays.push_back(std::move(view));
        // The pointer is kept while further arrays are added, so the store's list must not move
        // its elements when it grows. The mesh, shape and map pointers below depend on the same
        // property.
        arrays[a] = &store->arrays.back();
        return arrays[a];
    };

    // First pass: creates each entity in index order. Maps stay empty and generic arrays hold
    // nulls for now, since their elements may refer to entities with higher indices that do not
    // exist yet.
    for (std::size_t i = 0; i < entity_total; ++i) {
        const ET type = static_cast<ET>(r.entity_types[i]);
        const std::int64_t v = in_range(r.entity_values, static_cast<std::int64_t>(i)) ? r.entity_values[i] : none;
        Entity* e = nullptr;
        switch (type) {
            case ET::MSH:
                if (in_range(r.meshes, v)) {
                    // The store gets its own copy, so the record stays unchanged and can be
                    // restored again.
                    store->meshes.push_back(MSH::copy(r.meshes[static_cast<std::size_t>(v)]));
                    e = CORE::make_entity(frame, ET::MSH, &store->meshes.back());
                }
                break;
            case ET::SHP:
                if (in_range(r.outlines, v)) {
                    store->shapes.push_back(SHP::copy(r.outlines[static_cast<std::size_t>(v)]));
                    e = CORE::make_entity(frame, ET::SHP, &store->shapes.back());
                }
                break;
            case ET::INT:
                if (in_range(r.ints, v)) e = CORE::make_int_entity(frame, r.ints[static_cast<std::size_t>(v)]);
                break;
            case ET::DBL:
                if (in_range(r.doubles, v)) e = CORE::make_double_entity(frame, r.doubles[static_cast<std::size_t>(v)]);
                break;
            case ET::LNG:
                if (in_range(r.longs, v)) e = CORE::make_long_entity(frame, r.longs[static_cast<std::size_t>(v)]);
                break;
            case ET::BLN:
                if (in_range(r.bools, v))
                    e = CORE::make_bool_entity(frame, r.bools[static_cast<std::size_t>(v)] ? 1 : 0);
                break;
            case ET::CHR:
                if (in_range(r.chars, v)) e = CORE::make_char_entity(frame, r.chars[static_cast<std::size_t>(v)]);
                break;
            case ET::STR:
                if (in_range(r.strings, v)) e = CORE::make_string_entity(frame, r.strings[static_cast<std::size_t>(v)]);
                break;
            case ET::ARY: {
                if (!in_range(r.array_types, v)) break;
                const std::size_t a = static_cast<std::size_t>(v);
                // Two signs pick the kind of array: a negative offset means generic, otherwise a
                // negative root index means root, and anything else is a view. The offset has to
                // be tested first because generic arrays also have a root index of -1.
                if (array_field(r.array_offsets, a) < 0) {
                    ARY* generic = rebuild_generic(a);
                    if (generic == nullptr) break;
                    e = CORE::make_entity(frame, ET::ARY, generic);
                    // Remembered so that the second pass can fill the elements; rebuild_root and
                    // rebuild_view record their arrays themselves.
                    arrays[a] = generic;
                } else if (array_field(r.array_roots, a) < 0) {
                    ARY* root = rebuild_root(a);
                    if (root == nullptr) break;
                    e = CORE::make_entity(frame, ET::ARY, root);
                } else {
                    ARY* view = rebuild_view(a);
                    if (view == nullptr) break;
                    e = CORE::make_entity(frame, ET::ARY, view);
                }
                break;
            }
            case ET::MAP:
                if (in_range(r.map_keys, v)) {
                    store->maps.emplace_back();
                    e = CORE::make_entity(frame, ET::MAP, &store->maps.back());
                    maps[static_cast<std::size_t>(v)] = &store->maps.back();
                }
                break;
            default:
                break;
        }
        if (e != nullptr) e->depth = in_range(r.entity_depths, static_cast<std::int64_t>(i)) ? r.entity_depths[i] : 0;
        entities[i] = e;
    }

    const auto entity_at = [&](std::int64_t k) {
        return in_range(entities, k) ? entities[static_cast<std::size_t>(k)] : nullptr;
    };
    // Each map and generic array gets its entries once, however many entities
    // of a damaged record name it.
    std::vector<bool> map_filled(maps.size(), false);
    std::vector<bool> array_filled(arrays.size(), false);
    // Second pass: every entity now exists, so links can point forwards, backwards or at the
    // container itself. Typesafe arrays are skipped through the offset test because their values
    // were filled or shared in the first pass.
    for (std::size_t i = 0; i < entity_total; ++i) {
        const ET type = static_cast<ET>(r.entity_types[i]);
        const std::int64_t v = in_range(r.entity_values, static_cast<std::int64_t>(i)) ? r.entity_values[i] : none;
        if (type == ET::MAP && in_range(maps, v) && maps[static_cast<std::size_t>(v)] != nullptr &&
            !map_filled[static_cast<std::size_t>(v)]) {
            map_filled[static_cast<std::size_t>(v)] = true;
            const std::size_t m = static_cast<std::size_t>(v);
            for (std::size_t k = 0; k < r.map_keys[m].size(); ++k) {
                // A key without a matching value index is still added, with a null value.
                const std::int64_t value =
                    m < r.map_values.size() && k < r.map_values[m].size() ? r.map_values[m][k] : none;
                MAP::append_entry(maps[m]->entries, r.map_keys[m][k], entity_at(value));
            }
        } else if (type == ET::ARY && in_range(arrays, v) && arrays[static_cast<std::size_t>(v)] != nullptr &&
                   array_field(r.array_offsets, static_cast<std::size_t>(v)) < 0 &&
                   !array_filled[static_cast<std::size_t>(v)]) {
            const std::size_t a = static_cast<std::size_t>(v);
            array_filled[a] = true;
            std::vector<Entity*>* items = ARY::elements(*arrays[a]);
            if (items == nullptr || a >= r.array_items.size()) continue;
            for (std::size_t k = 0; k < items->size() && k < r.array_items[a].size(); ++k) {
                (*items)[k] = entity_at(r.array_items[a][k]);
            }
        }
    }

    // Variables come after both passes, so each is bound to an entity whose contents are complete.
    // An index of -1 binds the name to null.
    for (std::size_t v = 0; v < r.variable_names.size(); ++v) {
        const std::int64_t k = v < r.variable_entities.size() ? r.variable_entities[v] : none;
        DTS::add_variable(frame, r.variable_names[v], entity_at(k));
    }
    // With no recorded result, the frame's own result is left as it is.
    if (r.result >= 0) frame->result = entity_at(r.result);
    // A registry of fewer than two names carries nothing beyond the reserved first entry, so the
    // store's own registry is kept.
    if (r.identifiers.size() >= 2) store->identifiers = r.identifiers;
    return true;
}

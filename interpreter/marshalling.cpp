/*
 * Turns argument entities and array blocks into plain vectors, in which a null or unfitting value
 * keeps its place as 0 or a null reference. Array conversions choose their path by typesafe: 0
 * means a vector of entity pointers, handled like an argument list, anything else a typed block
 * that is copied through a clamped window. Spreading goes the other way and makes entities from
 * block values, while flattening only rearranges existing pointers. Nothing is remembered between
 * calls; new entities go to the frame and identifiers to the cache that the caller passes.
 */
#include "interpreter/marshalling.h"

namespace CORE {

namespace {

// A LNG beyond 2^53 can lose its low digits here: 9007199254740993 becomes 9007199254740992.
double number_of(const Entity* e) {
    if (const INT* i = int_value(e)) return static_cast<double>(i->value);
    if (const DBL* d = double_value(e)) return d->value;
    if (const LNG* l = long_value(e)) return static_cast<double>(l->value);
    return 0.0;
}

// Block positions [offset, offset + count) of a view, clamped to the block so
// that a damaged view can never read outside it.
struct Span {
    // Both ends default to 0, so a default Span is empty; spread_into uses that for a missing
    // boolean block.
    std::int64_t first = 0;
    std::int64_t last = 0;  // one past the end
};

// With offset 3, count 5 and block_size 6 the span is 3 to 6, three positions instead of five. A
// negative offset moves to 0 without shortening the count.
Span span_of(const ARY& array, std::int64_t block_size) {
    std::int64_t first = array.offset < 0 ? 0 : array.offset;
    std::int64_t last = first + (array.count < 0 ? 0 : array.count);
    if (first > block_size) first = block_size;
    if (last > block_size) last = block_size;
    return {first, last};
}

// Leaves exactly count entries in out, however few the block can supply. The values are appended,
// so out must be empty on entry.
template <typename Block, typename Out, typename Convert>
void read_block(const ARY& array, const Block* block, std::vector<Out>& out, Convert convert) {
    const std::int64_t count = array.count < 0 ? 0 : array.count;
    if (block == nullptr) {
        out.assign(static_cast<std::size_t>(count), Out{});
        return;
    }
    const Span s = span_of(array, block->size());
    out.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = s.first; i < s.last; ++i) out.push_back(convert(block->values[static_cast<std::size_t>(i)]));
    // Pads what the clamped span could not supply: with count 5 and three values read, two Out{}
    // entries are added.
    out.resize(static_cast<std::size_t>(count), Out{});
}

// Appends depth first, so the elements take the place their array had among the arguments. Null
// and non-array entities pass through as they are.
void spread_into(DTS* frame, Entity* arg, std::vector<Entity*>& out, int nesting) {
    if (arg == nullptr) {
        out.push_back(nullptr);
        return;
    }
    const ARY* array = array_value(arg);
    if (array == nullptr) {
        out.push_back(arg);
        return;
    }
    if (array->typesafe == 0) {
        const std::vector<Entity*>* items = ARY::elements(*array);
        // A missing element vector adds nothing, whereas a typed array without its block still
        // adds count default values. Past the nesting limit the inner elements are dropped without
        // a message.
        if (items == nullptr || nesting > 1000) return;  // an array holding itself ends here
        // Copy: making entities below never changes the element vector, but the
        // copy keeps the walk independent of it.
        const std::vector<Entity*> elements = *items;
        for (Entity* e : elements) spread_into(frame, e, out, nesting + 1);
        return;
    }
    const std::int64_t count = array->count < 0 ? 0 : array->count;
    switch (array->element_type) {
        case ET::INT: {
            std::vector<std::int32_t> v;
            read_block(*array, ARY::int_block(*array), v, [](std::int32_t x) { return x; });
            for (std::int32_t x : v) out.push_back(make_int_entity(frame, x));
            break;
        }
        case ET::DBL: {
            std::vector<double> v;
            read_block(*array, ARY::double_block(*array), v, [](double x) { return x; });
            for (double x : v) out.push_back(make_double_entity(frame, x));
            break;
        }
        case ET::LNG: {
            std::vector<std::int64_t> v;
            read_block(*array, ARY::long_block(*array), v, [](std::int64_t x) { return x; });
            for (std::int64_t x : v) out.push_back(make_long_entity(frame, x));
            break;
        }
        case ET::BLN: {
            // Booleans are read one by one through get, so this case does its own clamping and
            // padding instead of using read_block.
            const BoolBlock* block = ARY::bool_block(*array);
            const Span s = block == nullptr ? Span{} : span_of(*array, block->size());
            for (std::int64_t i = s.first; i < s.last; ++i)
                out.push_back(make_bool_entity(frame, block->get(i) ? 1 : 0));
            // Starts at the number of entities already made: with count 5 and three read, i runs
            // over 3 and 4 and adds two false values.
            for (std::int64_t i = s.last - s.first; i < count; ++i) out.push_back(make_bool_entity(frame, 0));
            break;
        }
        case ET::CHR: {
            std::vector<char> v;
            read_block(*array, ARY::char_block(*array), v, [](char x) { return x; });
            // The cast gives the byte value 0 to 255, also where char is signed and a high byte
            // would be negative.
            for (char x : v) out.push_back(make_char_entity(frame, static_cast<unsigned char>(x)));
            break;
        }
        case ET::STR: {
            std::vector<std::string> v;
            read_block(*array, ARY::string_block(*array), v, [](const std::string& x) { return x; });
            for (const std::string& x : v) out.push_back(make_string_entity(frame, x));
            break;
        }
        // Arrays of other element types vanish from the list, whatever their count.
        default:
            break;
    }
}

// Walks the element vectors without copying them, since nothing here makes entities or changes a
// vector. A null entity stays as an entry; an empty generic array leaves none.
void flatten_into(Entity* e, std::vector<Entity*>& out, int nesting) {
    const ARY* array = e == nullptr ? nullptr : array_value(e);
    if (array == nullptr || array->typesafe != 0) {
        out.push_back(e);
        return;
    }
    const std::vector<Entity*>* items = ARY::elements(*array);
    if (items == nullptr || nesting > 1000) return;
    for (Entity* item : *items) flatten_into(item, out, nesting + 1);
}

}  // namespace

std::vector<double> arguments_to_doubles(const DTS*, const std::vector<Entity*>& args) {
    std::vector<double> out;
    out.reserve(args.size());
    for (const Entity* e : args) out.push_back(number_of(e));
    return out;
}

std::vector<double> array_to_doubles(const DTS* frame, const ARY& array) {
    std::vector<double> out;
    if (array.typesafe == 0) {
        const std::vector<Entity*>* items = ARY::elements(array);
        return items == nullptr ? out : arguments_to_doubles(frame, *items);
    }
    switch (array.element_type) {
        case ET::INT:
            read_block(array, ARY::int_block(array), out, [](std::int32_t x) { return static_cast<double>(x); });
            break;
        case ET::DBL:
            read_block(array, ARY::double_block(array), out, [](double x) { return x; });
            break;
        case ET::LNG:
            read_block(array, ARY::long_block(array), out, [](std::int64_t x) { return static_cast<double>(x); });
            break;
        default:
            // Other element types still give one entry per element, so positions match the array.
            // This includes BLN, whose true values become 0.0 too.
            out.assign(static_cast<std::size_t>(array.count < 0 ? 0 : array.count), 0.0);
            break;
    }
    return out;
}

// Nothing is converted between number types: a DBL of 2.9 gives 0, not 2.
std::vector<std::int32_t> collect_int_values(const DTS*, const std::vector<Entity*>& args) {
    std::vector<std::int32_t> out;
    out.reserve(args.size());
    for (const Entity* e : args) {
        const INT* i = int_value(e);
        out.push_back(i == nullptr ? 0 : i->value);
    }
    return out;
}

// Follows the same rule as collect_int_values, so a type-safe DBL array of count 3 gives three
// zeros.
std::vector<std::int32_t> array_to_ints(const DTS* frame, const ARY& array) {
    std::vector<std::int32_t> out;
    if (array.typesafe == 0) {
        const std::vector<Entity*>* items = ARY::elements(array);
        return items == nullptr ? out : collect_int_values(frame, *items);
    }
    if (array.element_type == ET::INT) {
        read_block(array, ARY::int_block(array), out, [](std::int32_t x) { return x; });
    } else {
        out.assign(static_cast<std::size_t>(array.count < 0 ? 0 : array.count), 0);
    }
    return out;
}

// The pointers are borrowed from the entities, not copies. The type test has to come before the
// cast, because value alone does not tell what it points to.
std::vector<MSH*> collect_mesh_values(const DTS*, const std::vector<Entity*>& args) {
    std::vector<MSH*> out;
    out.reserve(args.size());
    for (const Entity* e : args) {
        out.push_back(e != nullptr && e->type == ET::MSH ? static_cast<MSH*>(e->value) : nullptr);
    }
    return out;
}

// Works like collect_mesh_values; an entry is also null when a SHP entity holds no shape, so
// callers need to test each one.
std::vector<SHP*> collect_shape_values(const DTS*, const std::vector<Entity*>& args) {
    std::vector<SHP*> out;
    out.reserve(args.size());
    for (const Entity* e : args) {
        out.push_back(e != nullptr && e->type == ET::SHP ? static_cast<SHP*>(e->value) : nullptr);
    }
    return out;
}

std::vector<Entity*> spread_array_arguments(DTS* frame, const std::vector<Entity*>& args) {
    std::vector<Entity*> out;
    out.reserve(args.size());
    for (Entity* e : args) spread_into(frame, e, out, 0);
    return out;
}

std::vector<Entity*> flatten_entity_list(const std::vector<Entity*>& args) {
    std::vector<Entity*> out;
    out.reserve(args.size());
    for (Entity* e : args) flatten_into(e, out, 0);
    return out;
}

// Works in one pass from left to right, without treating a double backslash as an escape: two
// backslashes and an n give one backslash and a line break.
std::string unescape_text(const Entity& text_entity) {
    const STR* s = string_value(&text_entity);
    std::string out;
    if (s == nullptr) return out;
    const std::string& in = s->value;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // The bound keeps in[i + 1] inside the text, so a backslash at the very end is copied as
        // it is.
        if (c == '\\' && i + 1 < in.size()) {
            if (in[i + 1] == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (in[i + 1] == 't') {
                out += '\t';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Searches linearly and returns the first match. Names are appended at the end, so positions given
// out earlier stay valid.
int find_or_add_identifier(DTS_EntityCache& cache, const std::string& name, bool add) {
    for (std::size_t i = 0; i < cache.identifiers.size(); ++i) {
        if (cache.identifiers[i] == name) return static_cast<int>(i);
    }
    if (!add) return -1;
    cache.identifiers.push_back(name);
    return static_cast<int>(cache.identifiers.size() - 1);
}

}  // namespace CORE

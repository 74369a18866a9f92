/*
 * Turns vertex coordinates into the text of one decoder call. Each coordinate first gets a value
 * to write and a key to group by; tables then number the keys in first-met order, and vertices are
 * compared through those numbers instead of their coordinates. From this the value-table and
 * axis-table writers each build a complete call, raising decoder flags as they go. Every numbering
 * follows input order, so equal input gives equal text.
 */
#include "export/webgl/vertex_encoding.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "export/webgl/literal_compression.h"
#include "export/webgl/payload_encoding.h"

namespace EXPORT {

namespace {

// More than a third of the vertices repeat: D / n strictly below this.
constexpr double distinct_vertex_ratio = 0.666666;

// The working values and their grouping keys, computed once per input.
struct WorkingValues {
    // W holds what a table writes and keys decides which coordinates share an entry; a group is
    // written as the W of its first member.
    std::vector<double> W;
    std::vector<std::uint64_t> keys;
};

WorkingValues working_values(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale) {
    WorkingValues w;
    w.W.resize(values.size());
    w.keys.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        if (scaled_keys) {
            w.W[i] = v;
            const double c = std::isnan(v) ? 0.0 : (v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v));
            // Truncation goes toward zero: with a key_scale of 1000, 0.0004 and -0.0004 both get
            // key 0, while 0.0012 gets 1. Clamping first keeps the product within key_scale and
            // spares NaN the integer cast.
            const auto key = static_cast<std::int32_t>(static_cast<double>(key_scale) * c);
            w.keys[i] = static_cast<std::uint32_t>(key);
        } else {
            // The six-decimal text read back; equal texts give equal doubles and
            // distinct texts distinct ones, so the double's bits group values
            // exactly as the texts would.
            char text[400];
            // The longest finite double has 309 digits before the point; with sign, point and six
            // decimals that is 317 characters, so the buffer always suffices.
            const auto printed = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 6);
            double read = 0.0;
            std::from_chars(text, printed.ptr, read, std::chars_format::general);
            // A value such as -0.0000001 prints as -0.000000 and reads back as negative zero,
            // whose bits differ from those of zero and would open a second table entry.
            if (read == 0.0) read = 0.0;  // no negative zero
            // NaNs can differ in their bits; one fixed pattern puts them all in a single group.
            if (std::isnan(read)) read = std::numeric_limits<double>::quiet_NaN();
            w.W[i] = read;
            w.keys[i] = std::bit_cast<std::uint64_t>(read);
        }
    }
    return w;
}

// Keys to positions by open addressing: one flat array, no node per key.
class KeyPositions {
public:
    // Capacity is a power of two, so the mask can replace a modulus, and at least twice count: 10
    // keys get 32 slots. The table doesn't grow, so callers must not add more than count distinct
    // keys; the free slots are what end a search for a new key.
    explicit KeyPositions(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        keys_.resize(capacity);
        // A position of -1 marks a free slot, which leaves every 64-bit key usable, zero included.
        positions_.assign(capacity, -1);
        mask_ = capacity - 1;
    }
    // The position of `key`, or `next` after giving it that position.
    std::int32_t find_or_add(std::uint64_t key, std::int32_t next, bool& added) {
        // The low bits of the product depend only on the low bits of the key, which are often all
        // zero in a double, so the shift drops them before masking.
        std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
        while (positions_[at] >= 0) {
            if (keys_[at] == key) {
                added = false;
                return positions_[at];
            }
            at = (at + 1) & mask_;
        }
        keys_[at] = key;
        positions_[at] = next;
        added = true;
        return next;
    }

private:
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> positions_;
    std::size_t mask_ = 0;
};

// One table of first-met values by key over the positions first, first+stride, ...
struct Table {
    std::vector<double> values;
    std::vector<std::int32_t> index;  // per visited position
};

// Equal keys get the same index, and values keeps the order of first appearance. The count is
// rounded up: first 1, stride 3 and limit 9 visit positions 1, 4 and 7, and (9 - 1 + 2) / 3 = 3.
Table build_table(const WorkingValues& w, std::size_t first, std::size_t stride, std::size_t limit) {
    Table t;
    const std::size_t count = limit > first ? (limit - first + stride - 1) / stride : 0;
    KeyPositions position(count);
    t.index.reserve(count);
    for (std::size_t i = first; i < limit; i += stride) {
        bool added = false;
        const std::int32_t at = position.find_or_add(w.keys[i], static_cast<std::int32_t>(t.values.size()), added);
        if (added) t.values.push_back(w.W[i]);
        t.index.push_back(at);
    }
    return t;
}

struct TripleHash {
    std::size_t operator()(const std::array<std::int32_t, 3>& t) const noexcept {
        std::uint64_t h = static_cast<std::uint32_t>(t[0]);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(t[1]);
        h = h * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(t[2]);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Distinct vertices by their index triples: V[j] per vertex, and the vertices
// that first show each triple, in order.
struct Distinct {
    // Triples A, B, A give V = 0, 1, 0 and firsts = 0, 1, so firsts[V[j]] is the earliest vertex
    // equal to j.
    std::vector<std::int32_t> V;
    std::vector<std::size_t> firsts;
};

// May call triple_of twice for a vertex, so it must return the same triple each time. Both paths
// number triples in first-met order and so give the same result.
template <typename TripleOf>
Distinct distinct_vertices(std::size_t n, TripleOf triple_of) {
    Distinct d;
    d.V.resize(n);
    // Indices below 2^21 pack exactly into one 64-bit key (tables of chunks
    // are far smaller); larger ones take the general map.
    bool packable = true;
    for (std::size_t j = 0; j < n && packable; ++j) {
        const std::array<std::int32_t, 3> t = triple_of(j);
        packable = t[0] < (1 << 21) && t[1] < (1 << 21) && t[2] < (1 << 21);
    }
    if (packable) {
        KeyPositions number(n);
        for (std::size_t j = 0; j < n; ++j) {
            const std::array<std::int32_t, 3> t = triple_of(j);
            // Three 21-bit fields fill 63 bits without overlap, so different triples can't share a
            // key; this relies on indices not being negative.
            const std::uint64_t key = static_cast<std::uint64_t>(t[0]) << 42 | static_cast<std::uint64_t>(t[1]) << 21 |
                                      static_cast<std::uint64_t>(t[2]);
            bool added = false;
            d.V[j] = number.find_or_add(key, static_cast<std::int32_t>(d.firsts.size()), added);
            if (added) d.firsts.push_back(j);
        }
        return d;
    }
    std::unordered_map<std::array<std::int32_t, 3>, std::int32_t, TripleHash> number;
    number.reserve(n);
    for (std::size_t j = 0; j < n; ++j) {
        const auto [it, added] = number.try_emplace(triple_of(j), static_cast<std::int32_t>(d.firsts.size()));
        if (added) d.firsts.push_back(j);
        d.V[j] = it->second;
    }
    return d;
}

// With 9 vertices, 5 distinct ones (0.556) pass and 6 (0.6667) do not. The test on n keeps an
// empty mesh from dividing by zero.
bool use_distinct_form(std::size_t n, std::size_t D) {
    return n > 0 && static_cast<double>(D) / static_cast<double>(n) < distinct_vertex_ratio;
}

// ",K902ULF32A(\"...\")," or ",B642AB(\"...\"),"; the opening comma is written by the caller.
std::string value_call(const std::vector<double>& table, bool quantised) {
    if (quantised) {
        // Set here because encode_quantised_values raises no flag itself.
        set_decoder_flag(FLAG_K902ULF32A);
        return "K902ULF32A(\"" + compress_js_literal(encode_quantised_values(table)) + "\")";
    }
    return "B642AB(\"" + encode_float_values(table) + "\")";
}

// table_size must be the size of the list the indices point into, since it alone selects the
// payload form and the decoder name written before it.
std::string index_call(const std::vector<std::int32_t>& indices, std::size_t table_size) {
    IndexPayload p = encode_index_payload(indices, static_cast<std::int32_t>(table_size));
    std::string out(p.decoder);
    out += "(\"";
    out += compress_js_literal(p.text);
    out += "\")";
    return out;
}

std::string value_table_text(const WorkingValues& w, bool quantised) {
    // Whole vertices only: one or two left-over values at the end are ignored.
    const std::size_t n = w.W.size() / 3;
    const Table t = build_table(w, 0, 1, 3 * n);
    const std::vector<std::int32_t>& I = t.index;
    const std::size_t uc = t.values.size();
    const Distinct d = distinct_vertices(n, [&](std::size_t j) {
        return std::array<std::int32_t, 3>{I[3 * j], I[3 * j + 1], I[3 * j + 2]};
    });
    const std::size_t D = d.firsts.size();
    const std::string values = value_call(t.values, quantised);
    if (!use_distinct_form(n, D)) {
        set_decoder_flag(FLAG_DCDA);
        return "DCDA(" + std::to_string(uc) + "," + values + "," + std::to_string(3 * n) + "," + index_call(I, uc) +
               ")";
    }
    set_decoder_flag(FLAG_KDCDA);
    std::vector<std::int32_t> triples;
    triples.reserve(3 * D);
    // Two levels of indices: triples point into the value table, d.V into the list of distinct
    // vertices, hence the different sizes passed below. Vertices p, p, p, q with p = (5, 5, 6) and
    // q = (6, 5, 5) give the table 5, 6, the triples 0, 0, 1, 1, 0, 0 and V = 0, 0, 0, 1.
    for (std::size_t j : d.firsts) triples.insert(triples.end(), {I[3 * j], I[3 * j + 1], I[3 * j + 2]});
    return "KDCDA(" + std::to_string(uc) + "," + values + "," + std::to_string(D) + "," + index_call(triples, uc) +
           "," + std::to_string(n) + "," + index_call(d.V, D) + ")";
}

std::string axis_tables_text(const WorkingValues& w, bool quantised) {
    const std::size_t n = w.W.size() / 3;
    // Each axis numbers its own values from 0, so an index means something only together with its
    // axis.
    const Table axes[3] = {build_table(w, 0, 3, 3 * n), build_table(w, 1, 3, 3 * n), build_table(w, 2, 3, 3 * n)};
    const Distinct d = distinct_vertices(n, [&](std::size_t j) {
        return std::array<std::int32_t, 3>{axes[0].index[j], axes[1].index[j], axes[2].index[j]};
    });
    const std::size_t D = d.firsts.size();
    const bool distinct = use_distinct_form(n, D);
    std::string out = distinct ? "KEDCDA(" : "EDCDA(";
    set_decoder_flag(distinct ? FLAG_KEDCDA : FLAG_EDCDA);
    // Arguments go out in a fixed order: three table sizes, three value tables, the vertex count,
    // three index lists and, in the distinct form, the full vertex count and V.
    for (std::size_t a = 0; a < 3; ++a) {
        if (a > 0) out += ',';
        out += std::to_string(axes[a].values.size());
    }
    for (const Table& axis : axes) {
        out += ',';
        out += value_call(axis.values, quantised);
    }
    out += ',';
    // This is the length of each index list that follows: one entry per distinct vertex, or one
    // per vertex.
    out += std::to_string(distinct ? D : n);
    for (const Table& axis : axes) {
        out += ',';
        if (!distinct) {
            out += index_call(axis.index, axis.values.size());
            continue;
        }
        std::vector<std::int32_t> firsts;
        firsts.reserve(D);
        for (std::size_t j : d.firsts) firsts.push_back(axis.index[j]);
        out += index_call(firsts, axis.values.size());
    }
    if (distinct) {
        out += ',';
        out += std::to_string(n);
        out += ',';
        out += index_call(d.V, D);
    }
    out += ')';
    return out;
}

}  // namespace

std::string encode_vertex_value_table(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                      bool text_values) {
    // Quantised text covers only [-1, 1], so it needs scaled_keys as well; values rounded to six
    // decimals are written as singles.
    return value_table_text(working_values(values, scaled_keys, key_scale), scaled_keys && text_values);
}

std::string encode_vertex_axis_tables(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                      bool text_values) {
    return axis_tables_text(working_values(values, scaled_keys, key_scale), scaled_keys && text_values);
}

std::string encode_webgl_vertices(const std::vector<double>& values, bool scaled_keys, std::int32_t key_scale,
                                  bool text_values) {
    // Computed once for both encodings. Two vertices match in either one exactly when their three
    // keys match, so both find the same distinct count and take the distinct form together.
    const WorkingValues w = working_values(values, scaled_keys, key_scale);
    const bool quantised = scaled_keys && text_values;
    std::string by_value = value_table_text(w, quantised);
    std::string by_axis = axis_tables_text(w, quantised);
    return by_value.size() < by_axis.size() ? by_value : by_axis;
}

}  // namespace EXPORT

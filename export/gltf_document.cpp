/*
 * Builds the part of a glTF export that does not depend on how the buffer is stored: the JSON tree
 * and the byte blocks for vertex data and indices. The input is checked and measured first, so
 * later steps can index freely and cast sizes to the signed types used in JSON. The blocks are
 * shared by all parts, and accessors cut them into per-part ranges by byte offset. View numbers,
 * accessor numbers and node numbers are computed from fixed orders, so the lists must be filled in
 * exactly those orders. The buffer and bufferViews members are left for the caller to add.
 */
#include "export/gltf_document.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string_view>

#include "export/mesh_arrays.h"
#include "export/number_text.h"
#include "vocabulary/globals.h"

namespace EXPORT {

namespace {

constexpr std::int32_t component_float = 5126;
constexpr std::int32_t component_uint16 = 5123;
constexpr std::int32_t component_uint32 = 5125;
constexpr std::int32_t target_array_buffer = 34962;
constexpr std::int32_t target_element_array_buffer = 34963;
constexpr std::uint64_t int32_limit = 0x7FFFFFFF;

// Per-component minima and maxima of a list of `width`-value items.
struct Bounds {
    std::vector<double> min;
    std::vector<double> max;

    // Starts with inverted infinities, so the first ordinary value replaces both bounds. If
    // nothing is scanned they remain infinite, which bound_array turns into 0.0.
    explicit Bounds(std::size_t width)
        : min(width, std::numeric_limits<double>::infinity()), max(width, -std::numeric_limits<double>::infinity()) {}

    // First and count are in items, not values: width 3, first 2 and count 1 reads values 6 to 8.
    // Calls add to the bounds already held. A NaN leaves them unchanged, because comparing with it
    // is false and std::min and std::max then return their first argument.
    void scan(const std::vector<double>& values, std::size_t width, std::size_t first, std::size_t count) {
        for (std::size_t i = first; i < first + count; ++i) {
            for (std::size_t c = 0; c < width; ++c) {
                const double v = values[width * i + c];
                min[c] = std::min(min[c], v);
                max[c] = std::max(max[c], v);
            }
        }
    }
};

// A float bound as written: rounded to float32 so that it equals the data.
// A bound that is not finite (no vertices, or non-finite data) is not a JSON
// number; it is written as 0.0.
JsonNode bound_array(const std::vector<double>& values) {
    JsonNode array = JsonNode::array();
    for (double v : values) {
        const double rounded = static_cast<double>(to_float32(v));
        array.push(JsonNode::raw(std::isfinite(rounded) ? format_double(rounded) : std::string("0.0")));
    }
    return array;
}

// The caller provides four writable bytes. Shifts fix the little-endian order that glTF
// prescribes, independent of the machine.
void put_le32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

// Four bytes per value in list order, so an offset in the block is 4 times the value's index.
std::vector<std::uint8_t> float_block(const std::vector<double>& values) {
    std::vector<std::uint8_t> bytes(4 * values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        put_le32(bytes.data() + 4 * i, std::bit_cast<std::uint32_t>(to_float32(values[i])));
    }
    return bytes;
}

// Establishes what the rest of the build relies on: matching list lengths, indices within the
// vertices, and parts that are consecutive slices. Without part names the part count lists are not
// looked at.
bool arguments_consistent(const GltfArguments& a) {
    const std::vector<double>& p = a.positions;
    // The dimension matters only when there are positions; an empty mesh passes with another D.
    if (p.size() % 3 != 0 || (!p.empty() && a.D != 3)) {
        return false;
    }
    const std::size_t vertices = p.size() / 3;
    if ((!a.normals.empty() && a.normals.size() != 3 * vertices) ||
        (!a.colours.empty() && a.colours.size() != 4 * vertices) || a.triangles.size() % 3 != 0) {
        return false;
    }
    for (std::int32_t v : a.triangles) {
        // The sign is tested first, because a negative index cast to an unsigned type would become
        // a very large number.
        if (v < 0 || static_cast<std::size_t>(v) >= vertices) {
            return false;
        }
    }
    const std::size_t parts = a.part_names.size();
    if (parts == 0) {
        return true;
    }
    if (a.part_vertex_counts.size() != parts || a.part_triangle_counts.size() != parts) {
        return false;
    }
    // The starts are running sums in 64 bits, so adding int32 counts cannot wrap before the
    // comparison with the totals. The sums may stay below the totals but not exceed them.
    std::uint64_t vertex_start = 0;
    std::uint64_t triangle_start = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        const std::int32_t v = a.part_vertex_counts[i];
        const std::int32_t t = a.part_triangle_counts[i];
        if (v < 0 || t < 0 || vertex_start + static_cast<std::uint64_t>(v) > vertices ||
            triangle_start + static_cast<std::uint64_t>(t) > a.triangles.size() / 3) {
            return false;
        }
        // Every triangle of a part must use the part's own vertices.
        for (std::uint64_t k = 3 * triangle_start; k < 3 * (triangle_start + static_cast<std::uint64_t>(t)); ++k) {
            // With parts of 4 and 3 vertices, the triangles of the second part may use indices 4
            // to 6. This is what allows the later rebasing to subtract the start without going
            // below 0.
            const auto index = static_cast<std::uint64_t>(a.triangles[k]);
            if (index < vertex_start || index >= vertex_start + static_cast<std::uint64_t>(v)) {
                return false;
            }
        }
        vertex_start += static_cast<std::uint64_t>(v);
        triangle_start += static_cast<std::uint64_t>(t);
    }
    return true;
}

// The offset counts from the start of the view, not of the buffer. Both bounds are taken over by
// move.
JsonNode accessor(std::string name, std::int32_t view, std::uint64_t offset, std::int32_t component, std::int64_t count,
                  JsonNode min, JsonNode max, std::string_view type) {
    JsonNode node = JsonNode::object();
    node.add("name", JsonNode::string(name))
        .add("bufferView", JsonNode::integer(view))
        .add("byteOffset", JsonNode::integer(static_cast<long long>(offset)))
        .add("componentType", JsonNode::integer(component))
        .add("count", JsonNode::integer(count))
        .add("min", std::move(min))
        .add("max", std::move(max))
        .add("type", JsonNode::string(type));
    return node;
}

// glTF wants min and max as arrays even for a SCALAR accessor, hence one element.
JsonNode index_bound(std::int64_t value) {
    JsonNode array = JsonNode::array();
    array.push(JsonNode::integer(value));
    return array;
}

}  // namespace

// The offset within the buffer comes from the caller, since it depends on how the views are laid
// out there.
JsonNode gltf_view_node(const GltfView& view, std::int32_t buffer, std::uint64_t byte_offset) {
    JsonNode node = JsonNode::object();
    node.add("name", JsonNode::string(view.name))
        .add("buffer", JsonNode::integer(buffer))
        .add("byteOffset", JsonNode::integer(static_cast<long long>(byte_offset)))
        .add("byteLength", JsonNode::integer(static_cast<long long>(view.bytes.size())))
        .add("target", JsonNode::integer(view.target));
    // Stride 0 marks the index view, for which glTF allows no byteStride.
    if (view.stride != 0) {
        node.add("byteStride", JsonNode::integer(view.stride));
    }
    return node;
}

// On failure the refusal is set and false returned, and the caller passes it on. On success the
// refusal is left alone and the document holds JSON and views.
bool build_gltf_document(const GltfArguments& a, GltfDocument& doc, WriteResult& refusal) {
    if (!arguments_consistent(a)) {
        refusal = refuse_inconsistent(a.path);
        return false;
    }
    if (!all_finite(a.positions)) {
        refusal = refuse_non_finite(a.path);
        return false;
    }
    const bool has_normals = !a.normals.empty();
    const bool has_colours = !a.colours.empty();
    const std::uint64_t Q = a.positions.size();
    // The test on D avoids a division by zero for an empty mesh, where the check above accepts a D
    // of 0.
    const std::uint64_t vertex_count = a.D > 0 ? Q / static_cast<std::uint64_t>(a.D) : 0;
    // 65536 vertices reach index 65535, which glTF reserves in 16-bit data as the restart value,
    // so that count already needs 32 bits. The whole mesh decides, even if its parts are small,
    // because all parts share one index view.
    doc.wide_indices = vertex_count >= 65536;
    const std::uint64_t index_size = doc.wide_indices ? 4 : 2;
    // Four bytes per float32 value. For 100 vertices with normals and colours this gives 1200 +
    // 1200 + 1600 bytes, plus 2 bytes per index. The sums are in 64 bits so that the limit test
    // sees the true size.
    const std::uint64_t LV = 4 * Q;
    const std::uint64_t LN = 4 * static_cast<std::uint64_t>(a.normals.size());
    const std::uint64_t LC = 4 * static_cast<std::uint64_t>(a.colours.size());
    const std::uint64_t LI = index_size * a.triangles.size();
    // The limit test adds 3 to this length to leave room for rounding it up to a multiple of 4.
    doc.buffer_length = LV + LN + LC + LI;
    // Byte lengths and offsets are written as 32-bit signed values (and the GLB
    // container counts in 32 bits): refuse data that would not fit.
    if (doc.buffer_length + 3 > int32_limit) {
        refusal = refuse_size_limit(a.path);
        return false;
    }

    const std::size_t parts = a.part_names.size();
    // Number of views, and also of accessors per mesh: positions and indices, plus one each for
    // normals and colours when present.
    const std::int32_t k = 2 + (has_normals ? 1 : 0) + (has_colours ? 1 : 0);

    // Whole-mesh bounds and the normal repair's widening.
    Bounds position_bounds(3), normal_bounds(3), colour_bounds(4);
    position_bounds.scan(a.positions, 3, 0, Q / 3);
    normal_bounds.scan(a.normals, 3, 0, a.normals.size() / 3);
    colour_bounds.scan(a.colours, 4, 0, a.colours.size() / 4);

    // Float32 blocks; normals too short to have a direction become (0, 1, 0).
    GltfView view_v{"V", float_block(a.positions), target_array_buffer, 12};
    GltfView view_n{"N", float_block(a.normals), target_array_buffer, 12};
    GltfView view_c{"C", float_block(a.colours), target_array_buffer, 16};
    if (has_normals) {
        std::uint8_t* bytes = view_n.bytes.data();
        bool repaired = false;
        // Tests the float32 values, as those are what the block holds. The limit applies to the
        // squared length: (0.003, 0, 0) gives 0.000009 and is replaced, (0.01, 0, 0) gives 0.0001
        // and stays. A NaN fails the comparison and is kept.
        for (std::size_t i = 0; i < a.normals.size() / 3; ++i) {
            const float x = to_float32(a.normals[3 * i]);
            const float y = to_float32(a.normals[3 * i + 1]);
            const float z = to_float32(a.normals[3 * i + 2]);
            const float squared = (x * x + y * y) + z * z;
            if (static_cast<double>(squared) < 0.00001) {
                put_le32(bytes + 12 * i, std::bit_cast<std::uint32_t>(0.0f));
                put_le32(bytes + 12 * i + 4, std::bit_cast<std::uint32_t>(1.0f));
                put_le32(bytes + 12 * i + 8, std::bit_cast<std::uint32_t>(0.0f));
                repaired = true;
            }
        }
        // The bounds were scanned before the replacement, so they are widened to take in (0, 1,
        // 0). If the input was all zeros, the maximum becomes (0, 1, 0) and the minimum stays at
        // zero.
        if (repaired) {
            const double repair[3] = {0.0, 1.0, 0.0};
            for (std::size_t c = 0; c < 3; ++c) {
                normal_bounds.min[c] = std::min(normal_bounds.min[c], repair[c]);
                normal_bounds.max[c] = std::max(normal_bounds.max[c], repair[c]);
            }
        }
    }

    // Index data: rebased per part, low 16 bits or whole 32 bits.
    const std::vector<std::int32_t>* index_source = &a.triangles;
    std::vector<std::int32_t> rebased;
    // Index bounds, one entry per mesh: a single one without parts, otherwise one per part in part
    // order. The accessor loop reads them by the same number.
    std::vector<std::int64_t> index_min, index_max;
    std::vector<std::uint64_t> vertex_start(parts), triangle_start(parts);
    if (parts == 0) {
        std::int64_t lo = 2147483647, hi = -2147483648LL;
        for (std::int32_t v : a.triangles) {
            lo = std::min<std::int64_t>(lo, v);
            hi = std::max<std::int64_t>(hi, v);
        }
        index_min.push_back(lo);
        index_max.push_back(hi);
    } else {
        // Works on a copy, because the argument list is constant and belongs to the caller.
        rebased = a.triangles;
        std::uint64_t s = 0, t = 0;
        for (std::size_t i = 0; i < parts; ++i) {
            // The starts are kept for the accessor offsets below, so they are stored before s and
            // t move on to the next part.
            vertex_start[i] = s;
            triangle_start[i] = t;
            std::int64_t lo = 2147483647, hi = -2147483648LL;
            const auto count = static_cast<std::uint64_t>(a.part_triangle_counts[i]);
            for (std::uint64_t j = 3 * t; j < 3 * (t + count); ++j) {
                // Indices become relative to the part's first vertex, since its accessors begin
                // there: with s = 100, index 103 becomes 3. The bounds are taken after the
                // subtraction, so they describe the data as written.
                rebased[j] -= static_cast<std::int32_t>(s);
                lo = std::min<std::int64_t>(lo, rebased[j]);
                hi = std::max<std::int64_t>(hi, rebased[j]);
            }
            index_min.push_back(lo);
            index_max.push_back(hi);
            s += static_cast<std::uint64_t>(a.part_vertex_counts[i]);
            t += count;
        }
        index_source = &rebased;
    }
    // Sized in full up front, because the loop below writes by position and does not append.
    GltfView view_i{"I", std::vector<std::uint8_t>(LI), target_element_array_buffer, 0};
    {
        std::uint8_t* bytes = view_i.bytes.data();
        const std::vector<std::int32_t>& source = *index_source;
        for (std::size_t j = 0; j < source.size(); ++j) {
            const auto value = static_cast<std::uint32_t>(source[j]);
            if (doc.wide_indices) {
                put_le32(bytes + 4 * j, value);
            } else {
                // The upper 16 bits can be dropped, because fewer than 65536 vertices keep the
                // indices below that value.
                bytes[2 * j] = static_cast<std::uint8_t>(value);
                bytes[2 * j + 1] = static_cast<std::uint8_t>(value >> 8);
            }
        }
    }

    // The JSON members.
    JsonNode& json = doc.json;
    // Starts a fresh object, so members from an earlier use of the document do not remain.
    json = JsonNode::object();
    JsonNode asset = JsonNode::object();
    asset.add("version", JsonNode::string("2.0")).add("generator", JsonNode::string(version_text));
    json.add("asset", std::move(asset));
    json.add("scene", JsonNode::integer(0));
    {
        JsonNode scene = JsonNode::object();
        JsonNode nodes = JsonNode::array();
        // The scene lists just node 0, the root; part nodes are reached as its children.
        nodes.push(JsonNode::integer(0));
        scene.add("name", JsonNode::string("assembly")).add("nodes", std::move(nodes));
        JsonNode scenes = JsonNode::array();
        scenes.push(std::move(scene));
        json.add("scenes", std::move(scenes));
    }
    const std::string& M = a.name;
    {
        JsonNode nodes = JsonNode::array();
        JsonNode root = JsonNode::object();
        root.add("name", JsonNode::string(M));
        // Without parts the root carries the mesh itself. With parts it has only children, and the
        // meshes hang on those.
        if (parts == 0) {
            root.add("mesh", JsonNode::integer(0));
            nodes.push(std::move(root));
        } else {
            JsonNode children = JsonNode::array();
            for (std::size_t i = 0; i < parts; ++i) {
                // The root takes node number 0, so part i is node i + 1: three parts give the
                // children 1, 2 and 3. This holds because the root is pushed before the part
                // nodes.
                children.push(JsonNode::integer(static_cast<long long>(i) + 1));
            }
            root.add("children", std::move(children));
            nodes.push(std::move(root));
            for (std::size_t i = 0; i < parts; ++i) {
                JsonNode node = JsonNode::object();
                // Node i + 1 uses mesh i, which relies on the mesh list below being filled in part
                // order.
                node.add("name", JsonNode::string(M + ":" + a.part_names[i]))
                    .add("mesh", JsonNode::integer(static_cast<long long>(i)));
                nodes.push(std::move(node));
            }
        }
        json.add("nodes", std::move(nodes));
    }
    {
        // Factor lists are arrays, so that the tabbed layout writes them inline ("[ 0,0,0 ]").
        JsonNode base = JsonNode::array();
        for (int c = 0; c < 4; ++c) {
            // Raw nodes keep the number text as given here, with no formatting step in between.
            base.push(JsonNode::raw("1.0"));
        }
        JsonNode emissive = JsonNode::array();
        for (int c = 0; c < 3; ++c) {
            emissive.push(JsonNode::raw("0"));
        }
        JsonNode pbr = JsonNode::object();
        pbr.add("baseColorFactor", std::move(base))
            .add("metallicFactor", JsonNode::raw("0.5"))
            .add("roughnessFactor", JsonNode::raw("0.5"));
        JsonNode material = JsonNode::object();
        material.add("name", JsonNode::string("material"))
            .add("doubleSided", JsonNode::raw("false"))
            .add("emissiveFactor", std::move(emissive))
            .add("pbrMetallicRoughness", std::move(pbr));
        JsonNode materials = JsonNode::array();
        // The one material in the list; the primitives refer to it as number 0.
        materials.push(std::move(material));
        json.add("materials", std::move(materials));
    }
    // A mesh without parts still needs one entry, for the root node to refer to.
    const std::size_t meshes = parts == 0 ? 1 : parts;
    {
        JsonNode list = JsonNode::array();
        for (std::size_t i = 0; i < meshes; ++i) {
            // Accessors lie in groups of k per mesh, ordered positions, normals, colours, indices.
            // With both options k is 4, so mesh 2 starts at 8: NORMAL is 9, COLOR_0 is 8 + 4 - 2 =
            // 10 and indices are 11. With colours alone k is 3, and COLOR_0 falls on base + 1.
            const auto base = static_cast<long long>(k) * static_cast<long long>(i);
            JsonNode attributes = JsonNode::object();
            attributes.add("POSITION", JsonNode::integer(base));
            if (has_normals) {
                attributes.add("NORMAL", JsonNode::integer(base + 1));
            }
            if (has_colours) {
                attributes.add("COLOR_0", JsonNode::integer(base + k - 2));
            }
            JsonNode primitive = JsonNode::object();
            // Mode 4 is a plain triangle list in glTF, matching the three indices per triangle.
            primitive.add("attributes", std::move(attributes))
                .add("indices", JsonNode::integer(base + k - 1))
                .add("material", JsonNode::integer(0))
                .add("mode", JsonNode::integer(4));
            JsonNode primitives = JsonNode::array();
            primitives.push(std::move(primitive));
            JsonNode mesh = JsonNode::object();
            // With the name "car" and a part "wheel" the mesh is "car:wheel:mesh"; without parts
            // it is "car:mesh".
            mesh.add("name", JsonNode::string(parts == 0 ? M + ":mesh" : M + ":" + a.part_names[i] + ":mesh"))
                .add("primitives", std::move(primitives));
            list.push(std::move(mesh));
        }
        json.add("meshes", std::move(list));
    }
    {
        JsonNode list = JsonNode::array();
        // Numbers of the views as pushed at the end. Colours move up to view 1 when there are no
        // normals, and indices come last at k - 1.
        const std::int32_t view_normals = 1;
        const std::int32_t view_colours = 1 + (has_normals ? 1 : 0);
        const std::int32_t view_indices = k - 1;
        for (std::size_t i = 0; i < meshes; ++i) {
            const std::string suffix = parts == 0 ? std::string() : std::to_string(i);
            std::uint64_t s = 0, t = 0;
            std::int64_t vertices_here = static_cast<std::int64_t>(Q / 3);
            std::int64_t normals_here = static_cast<std::int64_t>(a.normals.size() / 3);
            std::int64_t colours_here = static_cast<std::int64_t>(a.colours.size() / 4);
            std::int64_t indices_here = static_cast<std::int64_t>(a.triangles.size());
            // The whole-mesh bounds serve as they are when there are no parts; otherwise they are
            // replaced below by bounds over the part's own items.
            Bounds pb = position_bounds, nb = normal_bounds, cb = colour_bounds;
            if (parts != 0) {
                s = vertex_start[i];
                t = triangle_start[i];
                const auto v = static_cast<std::size_t>(a.part_vertex_counts[i]);
                // One count serves the three attributes, because normals and colours, if given,
                // were checked to have one item per vertex.
                vertices_here = normals_here = colours_here = static_cast<std::int64_t>(v);
                indices_here = 3 * static_cast<std::int64_t>(a.part_triangle_counts[i]);
                pb = Bounds(3);
                nb = Bounds(3);
                cb = Bounds(4);
                pb.scan(a.positions, 3, s, v);
                if (has_normals) {
                    nb.scan(a.normals, 3, s, v);
                }
                if (has_colours) {
                    cb.scan(a.colours, 4, s, v);
                }
            }
            // This order must stay in step with the accessor numbers used by the primitives. The
            // offset is 12 bytes per vertex, so a part starting at vertex 10 begins at byte 120.
            list.push(accessor("V" + suffix, 0, 12 * s, component_float, vertices_here, bound_array(pb.min),
                               bound_array(pb.max), "VEC3"));
            if (has_normals) {
                list.push(accessor("N" + suffix, view_normals, 12 * s, component_float, normals_here,
                                   bound_array(nb.min), bound_array(nb.max), "VEC3"));
            }
            if (has_colours) {
                // Four float32 values per colour make 16 bytes, so the same start vertex 10 gives
                // byte 160 here.
                list.push(accessor("C" + suffix, view_colours, 16 * s, component_float, colours_here,
                                   bound_array(cb.min), bound_array(cb.max), "VEC4"));
            }
            // Three indices per triangle: a part starting at triangle 5 begins at byte 3 * 2 * 5 =
            // 30 with 16-bit indices and at 60 with 32-bit ones.
            list.push(accessor("I" + suffix, view_indices, 3 * index_size * t,
                               doc.wide_indices ? component_uint32 : component_uint16, indices_here,
                               index_bound(index_min[parts == 0 ? 0 : i]), index_bound(index_max[parts == 0 ? 0 : i]),
                               "SCALAR"));
        }
        json.add("accessors", std::move(list));
    }

    // The order has to match the view numbers in the accessors. Indices go last because a 16-bit
    // block may end off a 4-byte boundary, which would misalign float data placed after it. The
    // blocks are moved, so the local views are not used after this.
    doc.views.clear();
    doc.views.push_back(std::move(view_v));
    if (has_normals) {
        doc.views.push_back(std::move(view_n));
    }
    if (has_colours) {
        doc.views.push_back(std::move(view_c));
    }
    doc.views.push_back(std::move(view_i));
    return true;
}

}  // namespace EXPORT

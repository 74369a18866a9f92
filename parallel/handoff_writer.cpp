#include "parallel/handoff_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include "core/util.h"

namespace PAR {

namespace {

template <typename T>
void append(std::string& out, const std::vector<T>& values) {
    if (values.empty()) return;
    const std::size_t at = out.size();
    out.resize(at + values.size() * sizeof(T));
    std::memcpy(out.data() + at, values.data(), values.size() * sizeof(T));
}

void strip_quotes(std::string& name) {
    if (name.size() >= 3 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
}

// Copies up to `count` values of `from` into `to` at `at` (the rest stay zero).
void copy_at(std::vector<double>& to, std::size_t at, const std::vector<double>& from, std::size_t count) {
    std::copy_n(from.begin(), std::min(count, from.size()), to.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::string script_directory(const std::string& path) {
    const std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string script_stem(const std::string& path) {
    const std::string name = UTIL::base_name(path);
    return name.size() >= 5 ? name.substr(0, name.size() - 5) : std::string();
}

std::string handoff_bytes(ResultList& results, const HandoffTexts& texts) {
    const std::size_t n = results.size();
    std::vector<std::int32_t> vertex_counts(n, 0), polygon_counts(n, 0), triangle_counts(n, 0);
    std::int64_t nv = 0, np = 1, nt = 0, polygons_total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ResultEntity* e = results[i].get();
        if (e == nullptr) continue;
        vertex_counts[i] = static_cast<std::int32_t>(e->positions.size() / 3);
        polygon_counts[i] = e->polygons.empty() ? 0 : e->polygons[0];
        triangle_counts[i] = static_cast<std::int32_t>(e->triangles.size() / 3);
        nv += vertex_counts[i];
        if (!e->polygons.empty()) np += static_cast<std::int64_t>(e->polygons.size()) - 1;
        nt += static_cast<std::int64_t>(e->triangles.size());
        polygons_total += polygon_counts[i];
    }

    const auto vertices = static_cast<std::size_t>(nv);
    std::vector<double> coordinates(3 * vertices), normals(3 * vertices), triangle_normals(3 * vertices),
        colours(4 * vertices);
    std::vector<std::int32_t> polygons(static_cast<std::size_t>(np), 0), triangles(static_cast<std::size_t>(nt), 0);
    polygons[0] = 0;
    std::size_t size_at = 1, corner_at = 1 + static_cast<std::size_t>(polygons_total), triangle_at = 0, vertex = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ResultEntity* e = results[i].get();
        if (e == nullptr) continue;
        const auto offset = static_cast<std::int32_t>(vertex);
        const std::size_t count = static_cast<std::size_t>(polygon_counts[i]);
        if (!e->polygons.empty()) {
            polygons[0] += polygon_counts[i];
            std::copy_n(e->polygons.begin() + 1, count, polygons.begin() + static_cast<std::ptrdiff_t>(size_at));
            size_at += count;
            for (std::size_t k = 1 + count; k < e->polygons.size(); ++k) polygons[corner_at++] = e->polygons[k] + offset;
        }
        for (std::int32_t index : e->triangles) triangles[triangle_at++] = index + offset;
        const std::size_t v = static_cast<std::size_t>(vertex_counts[i]);
        copy_at(coordinates, 3 * vertex, e->positions, 3 * v);
        copy_at(normals, 3 * vertex, e->normals, 3 * v);
        copy_at(triangle_normals, 3 * vertex, e->triangle_normals, 3 * v);
        copy_at(colours, 4 * vertex, e->colours, 4 * v);
        vertex += v;
    }

    // Bounds: minima, maxima, middles, means, extents, per axis.
    std::array<double, 15> bounds{};
    for (int axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        double mean = 0.0;
        const double share = 1.0 / static_cast<double>(vertices);
        for (std::size_t v = 0; v < vertices; ++v) {
            const double c = coordinates[3 * v + static_cast<std::size_t>(axis)];
            if (c < low) low = c;
            if (c > high) high = c;
            mean += c * share;
        }
        bounds[static_cast<std::size_t>(axis)] = low;
        bounds[3 + static_cast<std::size_t>(axis)] = high;
        bounds[6 + static_cast<std::size_t>(axis)] = low + (high - low) * 0.5;
        bounds[9 + static_cast<std::size_t>(axis)] = mean;
        bounds[12 + static_cast<std::size_t>(axis)] = high - low;
    }

    std::vector<std::int32_t> name_lengths(n, 0), name_offsets(n, 0);
    std::string names;
    for (std::size_t i = 0; i < n; ++i) {
        name_offsets[i] = static_cast<std::int32_t>(names.size());
        if (results[i] == nullptr) continue;
        strip_quotes(results[i]->name);
        name_lengths[i] = static_cast<std::int32_t>(results[i]->name.size());
        names += results[i]->name;
    }

    const std::vector<std::int32_t> header = {
        static_cast<std::int32_t>(coordinates.size()), static_cast<std::int32_t>(normals.size()),
        static_cast<std::int32_t>(triangle_normals.size()), static_cast<std::int32_t>(colours.size()),
        static_cast<std::int32_t>(polygons.size()), static_cast<std::int32_t>(triangles.size()),
        static_cast<std::int32_t>(bounds.size()), static_cast<std::int32_t>(texts.option_text.size()),
        static_cast<std::int32_t>(texts.script_name.size()), static_cast<std::int32_t>(texts.output_directory.size()),
        static_cast<std::int32_t>(n), static_cast<std::int32_t>(names.size())};
    std::string out;
    append(out, header);
    append(out, coordinates);
    append(out, normals);
    append(out, triangle_normals);
    append(out, colours);
    append(out, polygons);
    append(out, triangles);
    append(out, std::vector<double>(bounds.begin(), bounds.end()));
    out += texts.option_text;
    out += texts.script_name;
    out += texts.output_directory;
    if (n > 0) {
        append(out, name_lengths);
        append(out, name_offsets);
    }
    out += names;
    if (n > 0) {
        append(out, vertex_counts);
        append(out, polygon_counts);
        append(out, triangle_counts);
    }
    return out;
}

bool write_handoff_file(const std::string& path, ResultList& results, const HandoffTexts& texts) {
    const std::string bytes = handoff_bytes(results, texts);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace PAR

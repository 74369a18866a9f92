#include "parallel/handoff_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>
#include <limits>

#include "core/util.h"

namespace PAR {

namespace {

void strip_quotes(std::string& name) {
    if (name.size() >= 3 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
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

namespace {

template <typename T>
void put(std::ostream& out, const T* values, std::size_t count) {
    if (count > 0) out.write(reinterpret_cast<const char*>(values), static_cast<std::streamsize>(count * sizeof(T)));
}

template <typename T>
void put(std::ostream& out, const std::vector<T>& values) {
    put(out, values.data(), values.size());
}

// `count` values of `from` (zeros where it has fewer).
void put_filled(std::ostream& out, const std::vector<double>& from, std::size_t count) {
    const std::size_t have = std::min(count, from.size());
    put(out, from.data(), have);
    if (have < count) put(out, std::vector<double>(count - have, 0.0));
}

void put_offset(std::ostream& out, const std::int32_t* from, std::size_t count, std::int32_t offset,
                std::vector<std::int32_t>& scratch) {
    scratch.assign(from, from + count);
    for (std::int32_t& index : scratch) index += offset;
    put(out, scratch);
}

}  // namespace

void write_handoff(std::ostream& out, ResultList& results, const HandoffTexts& texts) {
    const std::size_t n = results.size();
    std::vector<std::int32_t> vertex_counts(n, 0), polygon_counts(n, 0), triangle_counts(n, 0), offsets(n, 0);
    std::int64_t nv = 0, np = 1, nt = 0, polygons_total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const ResultEntity* e = results[i].get();
        offsets[i] = static_cast<std::int32_t>(nv);
        if (e == nullptr) continue;
        vertex_counts[i] = static_cast<std::int32_t>(e->positions.size() / 3);
        // The reader's entities are well formed; a count beyond the list is held to it.
        polygon_counts[i] =
            e->polygons.empty() ? 0 : std::clamp(e->polygons[0], 0, static_cast<std::int32_t>(e->polygons.size() - 1));
        triangle_counts[i] = static_cast<std::int32_t>(e->triangles.size() / 3);
        nv += vertex_counts[i];
        if (!e->polygons.empty()) np += static_cast<std::int64_t>(e->polygons.size()) - 1;
        nt += static_cast<std::int64_t>(e->triangles.size());
        polygons_total += polygon_counts[i];
    }

    // Bounds of the merged vertices: minima, maxima, middles, means, extents per axis.
    std::array<double, 15> bounds{};
    const double share = 1.0 / static_cast<double>(nv);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        double mean = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            if (results[i] == nullptr) continue;
            const std::vector<double>& p = results[i]->positions;
            for (std::size_t v = 0; v < static_cast<std::size_t>(vertex_counts[i]); ++v) {
                const double c = p[3 * v + axis];
                if (c < low) low = c;
                if (c > high) high = c;
                mean += c * share;
            }
        }
        bounds[axis] = low;
        bounds[3 + axis] = high;
        bounds[6 + axis] = low + (high - low) * 0.5;
        bounds[9 + axis] = mean;
        bounds[12 + axis] = high - low;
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

    const auto v3 = static_cast<std::int32_t>(3 * nv);
    const std::vector<std::int32_t> header = {v3,
                                              v3,
                                              v3,
                                              static_cast<std::int32_t>(4 * nv),
                                              static_cast<std::int32_t>(np),
                                              static_cast<std::int32_t>(nt),
                                              static_cast<std::int32_t>(bounds.size()),
                                              static_cast<std::int32_t>(texts.option_text.size()),
                                              static_cast<std::int32_t>(texts.script_name.size()),
                                              static_cast<std::int32_t>(texts.output_directory.size()),
                                              static_cast<std::int32_t>(n),
                                              static_cast<std::int32_t>(names.size())};
    put(out, header);
    // Coordinates, normals, triangle normals and colours, entity after entity.
    for (int item = 0; item < 4; ++item) {
        for (std::size_t i = 0; i < n; ++i) {
            const ResultEntity* e = results[i].get();
            if (e == nullptr) continue;
            const std::size_t v = static_cast<std::size_t>(vertex_counts[i]);
            const std::vector<double>& values = item == 0   ? e->positions
                                                : item == 1 ? e->normals
                                                : item == 2 ? e->triangle_normals
                                                            : e->colours;
            put_filled(out, values, (item == 3 ? 4 : 3) * v);
        }
    }
    // The count-prefixed polygon list: the total count, every size, every corner.
    const auto total = static_cast<std::int32_t>(polygons_total);
    put(out, &total, 1);
    for (std::size_t i = 0; i < n; ++i)
        if (results[i] && !results[i]->polygons.empty())
            put(out, results[i]->polygons.data() + 1, static_cast<std::size_t>(polygon_counts[i]));
    std::vector<std::int32_t> scratch;
    for (std::size_t i = 0; i < n; ++i) {
        const ResultEntity* e = results[i].get();
        if (e == nullptr || e->polygons.empty()) continue;
        const std::size_t first = 1 + static_cast<std::size_t>(polygon_counts[i]);
        put_offset(out, e->polygons.data() + first, e->polygons.size() - first, offsets[i], scratch);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (results[i])
            put_offset(out, results[i]->triangles.data(), results[i]->triangles.size(), offsets[i], scratch);
    put(out, bounds.data(), bounds.size());
    out << texts.option_text << texts.script_name << texts.output_directory;
    if (n > 0) {
        put(out, name_lengths);
        put(out, name_offsets);
    }
    out << names;
    if (n > 0) {
        put(out, vertex_counts);
        put(out, polygon_counts);
        put(out, triangle_counts);
    }
}

std::string handoff_bytes(ResultList& results, const HandoffTexts& texts) {
    std::ostringstream out;
    write_handoff(out, results, texts);
    return out.str();
}

bool write_handoff_file(const std::string& path, ResultList& results, const HandoffTexts& texts) {
    // The previous script's file (tens of megabytes) is written over in place
    // and then cut to the new length: truncating it first would give all its
    // blocks and cached pages back to the system only to take them again.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out.is_open()) out.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!out) return false;
    write_handoff(out, results, texts);
    const std::streamoff length = out.tellp();
    out.close();
    if (!out || length < 0) return false;
    std::error_code error;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length), error);
    return !error;
}

}  // namespace PAR

#include "parallel/handoff_writer.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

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

using Bounds = std::array<double, 15>;

// The sizes of the merged mesh and of each element, the header words and the
// name table: everything of the file but the bounds and the mesh arrays.
struct Layout {
    std::vector<std::int32_t> vertex_counts, polygon_counts, triangle_counts, offsets;
    std::vector<std::int32_t> name_lengths, name_offsets;
    std::string names;
    std::int64_t nv = 0;
    std::int64_t polygons_total = 0;
    std::array<std::int32_t, 12> header{};
};

// Strips the quotes of the names as it goes.
Layout plan(ResultList& results, const HandoffTexts& texts) {
    const std::size_t n = results.size();
    Layout l;
    l.vertex_counts.assign(n, 0);
    l.polygon_counts.assign(n, 0);
    l.triangle_counts.assign(n, 0);
    l.offsets.assign(n, 0);
    l.name_lengths.assign(n, 0);
    l.name_offsets.assign(n, 0);
    std::int64_t np = 1, nt = 0;
    for (std::size_t i = 0; i < n; ++i) {
        l.offsets[i] = static_cast<std::int32_t>(l.nv);
        l.name_offsets[i] = static_cast<std::int32_t>(l.names.size());
        ResultEntity* e = results[i].get();
        if (e == nullptr) continue;
        l.vertex_counts[i] = static_cast<std::int32_t>(e->positions.size() / 3);
        // The reader's entities are well formed; a count beyond the list is held to it.
        l.polygon_counts[i] =
            e->polygons.empty() ? 0 : std::clamp(e->polygons[0], 0, static_cast<std::int32_t>(e->polygons.size() - 1));
        l.triangle_counts[i] = static_cast<std::int32_t>(e->triangles.size() / 3);
        l.nv += l.vertex_counts[i];
        if (!e->polygons.empty()) np += static_cast<std::int64_t>(e->polygons.size()) - 1;
        nt += static_cast<std::int64_t>(e->triangles.size());
        l.polygons_total += l.polygon_counts[i];
        strip_quotes(e->name);
        l.name_lengths[i] = static_cast<std::int32_t>(e->name.size());
        l.names += e->name;
    }
    const auto v3 = static_cast<std::int32_t>(3 * l.nv);
    l.header = {v3,
                v3,
                v3,
                static_cast<std::int32_t>(4 * l.nv),
                static_cast<std::int32_t>(np),
                static_cast<std::int32_t>(nt),
                static_cast<std::int32_t>(Bounds{}.size()),
                static_cast<std::int32_t>(texts.option_text.size()),
                static_cast<std::int32_t>(texts.script_name.size()),
                static_cast<std::int32_t>(texts.output_directory.size()),
                static_cast<std::int32_t>(n),
                static_cast<std::int32_t>(l.names.size())};
    return l;
}

// Bounds of the merged vertices: minima, maxima, middles, means, extents per axis.
Bounds merged_bounds(const ResultList& results, const Layout& l) {
    Bounds bounds{};
    const double share = 1.0 / static_cast<double>(l.nv);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        double mean = 0.0;
        for (std::size_t i = 0; i < results.size(); ++i) {
            if (results[i] == nullptr) continue;
            const std::vector<double>& p = results[i]->positions;
            for (std::size_t v = 0; v < static_cast<std::size_t>(l.vertex_counts[i]); ++v) {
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
    return bounds;
}

// First corner of an entity's count-prefixed polygon list (its end when empty).
std::size_t first_corner(const ResultEntity& e, std::int32_t polygon_count) {
    return e.polygons.empty() ? 0 : 1 + static_cast<std::size_t>(polygon_count);
}

// The file's sections in order, handed to `sink` as byte ranges:
// put(data, bytes), put_zeros(bytes) and put_indices(data, count, offset)
// for index lists that the merge offsets by the vertices before their
// entity. Before the first index list the sink's barrier() runs; `bounds`
// is read only after it.
template <typename Sink>
void emit(Sink& sink, const ResultList& results, const Layout& l, const Bounds& bounds, const HandoffTexts& texts) {
    const std::size_t n = results.size();
    const auto put_words = [&sink](const std::vector<std::int32_t>& words) {
        sink.put(words.data(), words.size() * sizeof(std::int32_t));
    };
    sink.put(l.header.data(), sizeof l.header);
    // Coordinates, normals, triangle normals and colours, entity after
    // entity; arrays shorter than their vertices need are filled with zeros.
    for (int item = 0; item < 4; ++item) {
        for (std::size_t i = 0; i < n; ++i) {
            const ResultEntity* e = results[i].get();
            if (e == nullptr) continue;
            const std::vector<double>& values = item == 0   ? e->positions
                                                : item == 1 ? e->normals
                                                : item == 2 ? e->triangle_normals
                                                            : e->colours;
            const std::size_t count = (item == 3 ? 4 : 3) * static_cast<std::size_t>(l.vertex_counts[i]);
            const std::size_t have = std::min(count, values.size());
            sink.put(values.data(), have * sizeof(double));
            if (have < count) sink.put_zeros((count - have) * sizeof(double));
        }
    }
    // The count-prefixed polygon list: the total count, every size, every corner.
    const auto total = static_cast<std::int32_t>(l.polygons_total);
    sink.put(&total, sizeof total);
    for (std::size_t i = 0; i < n; ++i)
        if (results[i] && !results[i]->polygons.empty())
            sink.put(results[i]->polygons.data() + 1,
                     static_cast<std::size_t>(l.polygon_counts[i]) * sizeof(std::int32_t));
    sink.barrier();
    for (std::size_t i = 0; i < n; ++i) {
        const ResultEntity* e = results[i].get();
        if (e == nullptr || e->polygons.empty()) continue;
        const std::size_t first = first_corner(*e, l.polygon_counts[i]);
        sink.put_indices(e->polygons.data() + first, e->polygons.size() - first, l.offsets[i]);
    }
    for (std::size_t i = 0; i < n; ++i)
        if (results[i]) sink.put_indices(results[i]->triangles.data(), results[i]->triangles.size(), l.offsets[i]);
    sink.put(bounds.data(), sizeof bounds);
    for (const std::string* text : {&texts.option_text, &texts.script_name, &texts.output_directory})
        sink.put(text->data(), text->size());
    if (n > 0) {
        put_words(l.name_lengths);
        put_words(l.name_offsets);
    }
    sink.put(l.names.data(), l.names.size());
    if (n > 0) {
        put_words(l.vertex_counts);
        put_words(l.polygon_counts);
        put_words(l.triangle_counts);
    }
}

// Writes to a stream, offsetting index lists through a scratch copy.
class StreamSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void put(const void* data, std::size_t bytes) {
        if (bytes > 0) out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
    }
    void put_zeros(std::size_t bytes) { put(std::string(bytes, '\0').data(), bytes); }
    void put_indices(const std::int32_t* data, std::size_t count, std::int32_t offset) {
        scratch_.assign(data, data + count);
        for (std::int32_t& index : scratch_) index += offset;
        put(scratch_.data(), scratch_.size() * sizeof(std::int32_t));
    }
    void barrier() {}

private:
    std::ostream& out_;
    std::vector<std::int32_t> scratch_;
};

// Adds to every corner and triangle index the vertices of the entities
// before its own, in the entities themselves.
void offset_in_place(ResultList& results, const Layout& l) {
    for (std::size_t i = 0; i < results.size(); ++i) {
        ResultEntity* e = results[i].get();
        if (e == nullptr || l.offsets[i] == 0) continue;
        const std::int32_t offset = l.offsets[i];
        for (std::size_t k = first_corner(*e, l.polygon_counts[i]); k < e->polygons.size(); ++k)
            e->polygons[k] += offset;
        for (std::int32_t& index : e->triangles) index += offset;
    }
}

// Writes to a file descriptor from the arrays themselves, many ranges to a
// system call; index lists are already offset in place (by the helper that
// the barrier waits for). `failed` once a write failed.
class FileSink {
public:
    FileSink(int fd, std::thread& helper, std::function<void()>& inline_work)
        : fd_(fd), helper_(helper), inline_work_(inline_work) {}
    void put(const void* data, std::size_t bytes) {
        if (bytes == 0) return;
        if (ranges_.size() == IOV_MAX) flush();
        ranges_.push_back({const_cast<void*>(data), bytes});
        written_ += bytes;
    }
    void put_zeros(std::size_t bytes) {
        // Each run of zeros has its own block, which stays put until the flush.
        zeros_.emplace_back(bytes, '\0');
        put(zeros_.back().data(), bytes);
    }
    void put_indices(const std::int32_t* data, std::size_t count, std::int32_t) {
        put(data, count * sizeof(std::int32_t));
    }
    void barrier() {
        flush();
        if (helper_.joinable()) helper_.join();
        if (inline_work_) {
            inline_work_();
            inline_work_ = nullptr;
        }
    }
    void flush() {
        std::size_t first = 0;
        while (first < ranges_.size() && !failed_) {
            const int count = static_cast<int>(std::min<std::size_t>(ranges_.size() - first, IOV_MAX));
            const ssize_t done = ::writev(fd_, ranges_.data() + first, count);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) {
                failed_ = true;
                break;
            }
            // Past the ranges written whole; the rest of a range cut short stays.
            auto left = static_cast<std::size_t>(done);
            while (first < ranges_.size() && left >= ranges_[first].iov_len) left -= ranges_[first++].iov_len;
            if (left > 0) {
                ranges_[first].iov_base = static_cast<char*>(ranges_[first].iov_base) + left;
                ranges_[first].iov_len -= left;
            }
        }
        ranges_.clear();
        zeros_.clear();
    }
    bool failed() const { return failed_; }
    std::size_t written() const { return written_; }

private:
    int fd_;
    std::thread& helper_;
    std::function<void()>& inline_work_;
    std::vector<iovec> ranges_;
    std::vector<std::vector<char>> zeros_;
    std::size_t written_ = 0;
    bool failed_ = false;
};

}  // namespace

void write_handoff(std::ostream& out, ResultList& results, const HandoffTexts& texts) {
    const Layout layout = plan(results, texts);
    const Bounds bounds = merged_bounds(results, layout);
    StreamSink sink(out);
    emit(sink, results, layout, bounds, texts);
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const Layout layout = plan(results, texts);
    // The bounds and the offset index lists come after the arrays that are
    // copied as they stand: a helper thread works them out while those are
    // written (or the barrier does, when no thread can be started).
    Bounds bounds{};
    std::function<void()> work = [&results, &layout, &bounds] {
        bounds = merged_bounds(results, layout);
        offset_in_place(results, layout);
    };
    std::thread helper;
    try {
        helper = std::thread(work);
        work = nullptr;
    } catch (const std::system_error&) {
        // No helper: the barrier does the work on this thread.
    }
    FileSink sink(fd, helper, work);
    emit(sink, results, layout, bounds, texts);
    if (helper.joinable()) helper.join();
    sink.flush();
    bool written = !sink.failed();
    written = ::ftruncate(fd, static_cast<off_t>(sink.written())) == 0 && written;
    return ::close(fd) == 0 && written;
}

}  // namespace PAR

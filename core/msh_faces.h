// Internal helpers of the mesh operations: a bounds-checked walk over the
// faces of an index list, and a bit set with rank queries.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MSH_FACES {

// Calls fn(face, corners, size) for every face of a count-prefixed list
// (face count, the sizes, then every face's indices). The walk stops at the
// first face whose size is negative or whose indices run past the list, so a
// damaged list is never read past its end. Returns the number of faces visited.
template <typename Fn>
std::int64_t for_each_polygon(const std::vector<std::int32_t>& I, Fn&& fn) {
    if (I.empty() || I[0] < 1) {
        return 0;
    }
    const std::size_t total = I.size();
    const std::size_t declared = static_cast<std::size_t>(I[0]);
    const std::size_t n = declared < total - 1 ? declared : total - 1;
    std::size_t next = 1 + declared;  // start of face 0's indices
    for (std::size_t f = 0; f < n; ++f) {
        const std::int32_t size = I[1 + f];
        if (size < 0 || next > total || static_cast<std::size_t>(size) > total - next) {
            return static_cast<std::int64_t>(f);
        }
        fn(static_cast<std::int64_t>(f), I.data() + next, size);
        next += static_cast<std::size_t>(size);
    }
    return static_cast<std::int64_t>(n);
}

// Calls fn(face, corners, size) for every face of an index list of topology T:
// T > 0 faces of T indices, T = 0 count-prefixed polygons; nothing otherwise.
template <typename Fn>
std::int64_t for_each_face(const std::vector<std::int32_t>& I, std::int32_t T, Fn&& fn) {
    if (T > 0) {
        const std::size_t faces = I.size() / static_cast<std::size_t>(T);
        for (std::size_t f = 0; f < faces; ++f) {
            fn(static_cast<std::int64_t>(f), I.data() + f * static_cast<std::size_t>(T), T);
        }
        return static_cast<std::int64_t>(faces);
    }
    if (T == 0) {
        return for_each_polygon(I, fn);
    }
    return 0;
}

// True when every corner lies in [0, vertices).
inline bool corners_in_range(const std::int32_t* corners, std::int32_t size, std::int64_t vertices) {
    for (std::int32_t c = 0; c < size; ++c) {
        if (corners[c] < 0 || corners[c] >= vertices) {
            return false;
        }
    }
    return true;
}

// One bit per item, with the rank (number of set bits before an item) after freeze().
class BitSet {
public:
    explicit BitSet(std::size_t size) : words_((size + 63) / 64, 0), size_(size) {}

    void set(std::size_t i) { words_[i >> 6] |= std::uint64_t{1} << (i & 63); }
    bool test(std::size_t i) const { return (words_[i >> 6] >> (i & 63)) & 1U; }
    std::size_t size() const { return size_; }

    // Prepares rank() and returns the number of set bits.
    std::size_t freeze() {
        ranks_.assign(words_.size(), 0);
        std::size_t running = 0;
        for (std::size_t w = 0; w < words_.size(); ++w) {
            ranks_[w] = running;
            running += static_cast<std::size_t>(std::popcount(words_[w]));
        }
        return running;
    }

    // Number of set bits before i (valid after freeze()).
    std::size_t rank(std::size_t i) const {
        const std::uint64_t below = words_[i >> 6] & ((std::uint64_t{1} << (i & 63)) - 1);
        return ranks_[i >> 6] + static_cast<std::size_t>(std::popcount(below));
    }

private:
    std::vector<std::uint64_t> words_;
    std::vector<std::size_t> ranks_;
    std::size_t size_;
};

}  // namespace MSH_FACES

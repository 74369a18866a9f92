/*
 * Checks how index lists are cut into chunks with a bounded number of vertices, each chunk
 * numbering its own vertices from 0. The splitter fills two tables: vt holds the chunk count, the
 * vertex count of each chunk and then the vertex lists, while it holds the chunk count, the index
 * counts and then the local numbers. Small inputs are compared with tables written out by hand,
 * and large ones go through a helper that decodes the tables back to the input. The 16-bit
 * variants keep the header of it in an array of its own. A last test covers joining strings into
 * bytes.
 */
#include "export/index_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks that the tables describe the input: chunk index counts add up, every
// local number maps back through its chunk's vertex list to the input number,
// and each chunk's vertex list is exactly its distinct vertices in first-use order.
void expect_tables_describe(const std::vector<std::int32_t>& input, int k, const std::vector<std::int32_t>& vt,
                            const std::vector<std::int32_t>& it, std::int32_t max_vertices) {
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_FALSE(vt.empty());
    const std::size_t n = static_cast<std::size_t>(vt[0]);
    ASSERT_EQ(static_cast<std::size_t>(it[0]), n);
    ASSERT_EQ(it.size(), n + 1 + input.size());
    // Both headers take n + 1 entries, so vertex lists and local numbers start there, while the
    // input has no header to skip.
    std::size_t vertex_at = n + 1, index_at = n + 1, input_at = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const auto vcount = static_cast<std::size_t>(vt[1 + c]);
        const auto icount = static_cast<std::size_t>(it[1 + c]);
        ASSERT_EQ(icount % static_cast<std::size_t>(k), 0u);
        EXPECT_LE(vcount, static_cast<std::size_t>(max_vertices));
        std::vector<std::int32_t> first_use;
        std::set<std::int32_t> seen;
        for (std::size_t j = 0; j < icount; ++j) {
            const std::int32_t local = it[index_at + j];
            // The cast turns a negative local number into a huge one, so this bound catches both
            // ends.
            ASSERT_LT(static_cast<std::size_t>(local), vcount);
            ASSERT_EQ(vt[vertex_at + static_cast<std::size_t>(local)], input[input_at + j]);
            if (seen.insert(input[input_at + j]).second) {
                first_use.push_back(input[input_at + j]);
            }
        }
        EXPECT_EQ(first_use, std::vector<std::int32_t>(vt.begin() + static_cast<std::ptrdiff_t>(vertex_at),
                                                       vt.begin() + static_cast<std::ptrdiff_t>(vertex_at + vcount)));
        vertex_at += vcount;
        index_at += icount;
        input_at += icount;
    }
    EXPECT_EQ(vertex_at, vt.size());
    EXPECT_EQ(input_at, input.size());
}

TEST(SplitIntoChunks, SmallListIsOneChunkRenumberedInFirstUseOrder) {
    // 7, 3, 9 and 1 get locals 0 to 3 as they first appear, so the second triangle (9, 3, 1)
    // becomes 2, 1, 3.
    const std::vector<std::int32_t> triangles{7, 3, 9, 9, 3, 1};
    std::vector<std::int32_t> vt, it;
    EXPECT_EQ(EXPORT::split_into_chunks(triangles, 3, vt, it, 65536), 1);
    EXPECT_EQ(vt, (std::vector<std::int32_t>{1, 4, 7, 3, 9, 1}));
    EXPECT_EQ(it, (std::vector<std::int32_t>{1, 6, 0, 1, 2, 2, 1, 3}));
}

TEST(SplitIntoChunks, SeventyThousandTrianglesOverDistinctVertices) {
    std::vector<std::int32_t> triangles(210000);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        triangles[i] = static_cast<std::int32_t>(i);
    }
    std::vector<std::int32_t> vt, it;
    ASSERT_EQ(EXPORT::split_into_chunks(triangles, 3, vt, it, 65536), 4);
    // A limit of 65536 allows 65534 vertices per chunk: 21844 whole triangles use 65532, and one
    // more would need 65535. Three such chunks leave 70000 - 65532 = 4468 triangles.
    EXPECT_EQ(std::vector<std::int32_t>(it.begin() + 1, it.begin() + 5),
              (std::vector<std::int32_t>{3 * 21844, 3 * 21844, 3 * 21844, 3 * 4468}));
    expect_tables_describe(triangles, 3, vt, it, 65534);
}

TEST(SplitIntoChunks, SharedVerticesAreListedInEveryChunkThatUsesThem) {
    // A strip of triangles (i, i+1, i+2): neighbouring chunks share two vertices.
    std::vector<std::int32_t> strip;
    for (std::int32_t i = 0; i < 30000; ++i) {
        strip.insert(strip.end(), {i, i + 1, i + 2});
    }
    // With limit 5 a chunk may hold 3 vertices, so two neighbouring triangles, which need 4,
    // cannot share one.
    for (std::int32_t limit : {8100, 100, 5}) {
        std::vector<std::int32_t> vt, it;
        const std::int32_t n = EXPORT::split_into_chunks(strip, 3, vt, it, limit);
        EXPECT_GT(n, 1) << limit;
        expect_tables_describe(strip, 3, vt, it, std::max(limit - 2, 3));
    }
}

TEST(SplitIntoChunks, EmptyAndInvalidListsLeaveTheOutputsUntouched) {
    std::vector<std::int32_t> vt{5}, it{6};
    EXPECT_EQ(EXPORT::split_into_chunks({}, 3, vt, it, 65536), 0);
    // Capture starts after the empty list, so the line count covers just the three refused ones: a
    // negative index, two indices for triangles, and three indices with k = 16.
    testing::internal::CaptureStdout();
    EXPECT_EQ(EXPORT::split_into_chunks({0, -1, 2}, 3, vt, it, 65536), 0);
    EXPECT_EQ(EXPORT::split_into_chunks({0, 1}, 3, vt, it, 65536), 0);
    EXPECT_EQ(EXPORT::split_into_chunks({0, 1, 2}, 16, vt, it, 65536), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    // One error line per refused list.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3);
    EXPECT_EQ(vt, std::vector<std::int32_t>{5});
    EXPECT_EQ(it, std::vector<std::int32_t>{6});
}

TEST(Chunk16, TrianglesAndSegmentsGiveHeadAndSixteenBitLocals) {
    std::vector<std::int32_t> triangles(210000);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // 7919 shares no factor with 210000, so this is a permutation: no vertex is shared and
        // four chunks are still needed.
        triangles[i] = static_cast<std::int32_t>((i * 7919) % 210000);
    }
    std::vector<std::int32_t> vt, head;
    std::vector<std::int16_t> locals;
    ASSERT_EQ(EXPORT::chunk_triangles_16(triangles, vt, head, locals), 4);
    std::vector<std::int32_t> vt2, it2;
    EXPORT::split_into_chunks(triangles, 3, vt2, it2, 65536);
    EXPECT_EQ(vt, vt2);
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head, std::vector<std::int32_t>(it2.begin(), it2.begin() + 5));
    ASSERT_EQ(locals.size(), it2.size() - 5);
    for (std::size_t i = 0; i < locals.size(); ++i) {
        // Locals reach 65531 here, beyond the signed range: 65531 is stored as -5, and the
        // unsigned cast brings it back.
        ASSERT_EQ(static_cast<std::uint16_t>(locals[i]), it2[5 + i]);
    }

    const std::vector<std::int32_t> segments{4, 2, 2, 8};
    // The vectors still hold the triangle results, so this also shows that old contents are
    // replaced.
    ASSERT_EQ(EXPORT::chunk_segments_16(segments, vt, head, locals), 1);
    EXPECT_EQ(vt, (std::vector<std::int32_t>{1, 3, 4, 2, 8}));
    EXPECT_EQ(head, (std::vector<std::int32_t>{1, 4}));
    EXPECT_EQ(locals, (std::vector<std::int16_t>{0, 1, 1, 2}));

    std::vector<std::int32_t> untouched{3};
    EXPECT_EQ(EXPORT::chunk_segments_16({}, untouched, head, locals), 0);
    EXPECT_EQ(untouched, std::vector<std::int32_t>{3});
}

TEST(ConcatBytes, JoinsTheStringsInOrder) {
    // The buffer starts longer than the result, so leftover 9s would show.
    std::vector<std::uint8_t> buffer{9, 9, 9, 9, 9};
    EXPECT_EQ(EXPORT::concat_bytes(buffer, {"ab", "", "c"}), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
    EXPECT_TRUE(EXPORT::concat_bytes(buffer, {}).empty());
}

}  // namespace

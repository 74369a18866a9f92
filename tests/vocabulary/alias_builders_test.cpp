// Alias builders: order, hyphen rules, products and chaining.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vocabulary/alias_builders.h"

namespace {

using List = std::vector<std::string>;

TEST(AliasBuilders, CrossJoinVariesTheFirstListSlowestAndSkipsEmptySecondParts) {
    // Each first part runs through all three second parts before the next one starts. An empty
    // second part drops its hyphen too, so R with an empty part stays R.
    EXPECT_EQ(KW::cross_join({"R", "ROTATE"}, {"", "X", "XY"}),
              (List{"R", "R-X", "R-XY", "ROTATE", "ROTATE-X", "ROTATE-XY"}));
    // Only the second part is tested: an empty first part keeps its hyphen.
    EXPECT_EQ(KW::cross_join({""}, {"X", ""}), (List{"-X", ""}));
}

TEST(AliasBuilders, CrossJoinAffixedTestsPrefixAndSuffixButAlwaysInsertsTheName) {
    // A hyphen belongs to the prefix or suffix beside it and goes when that part is empty. The
    // name is not tested, so the empty name in the next case leaves P--S with both hyphens.
    EXPECT_EQ(KW::cross_join_affixed({"", "B"}, {"CUBE"}, {"", "X"}), (List{"CUBE", "CUBE-X", "B-CUBE", "B-CUBE-X"}));
    EXPECT_EQ(KW::cross_join_affixed({"P"}, {""}, {"S"}), (List{"P--S"}));
    // Two entries in each list show the order: the suffix changes fastest, the prefix slowest.
    EXPECT_EQ(KW::cross_join_affixed({"A", "B"}, {"N", "M"}, {"1", "2"}),
              (List{"A-N-1", "A-N-2", "A-M-1", "A-M-2", "B-N-1", "B-N-2", "B-M-1", "B-M-2"}));
}

TEST(AliasBuilders, SuffixBuildersInsertEveryHyphen) {
    // No part is tested here: A, an empty second part and 90 give A--90, where cross_join would
    // drop the hyphen.
    EXPECT_EQ(KW::cross_join_suffix({"A"}, {"B", ""}, "90"), (List{"A-B-90", "A--90"}));
    EXPECT_EQ(KW::append_suffix({"M", "MANIFOLD", ""}, "CUBE"), (List{"M-CUBE", "MANIFOLD-CUBE", "-CUBE"}));
    EXPECT_EQ(KW::append_suffix({"X"}, ""), (List{"X-"}));
}

// Parts long enough that every alias lives outside the string's inline buffer.
TEST(AliasBuilders, LongPartsAreJoinedWhole) {
    const List prefixes = {"", "SUB-DIVIDED-ONCE"};
    const List names = {"CHAMFERED-CYLINDER-ALIAS"};
    const List suffixes = {"", "POLAR-POINT-X"};
    EXPECT_EQ(
        KW::cross_join_affixed(prefixes, names, suffixes),
        (List{"CHAMFERED-CYLINDER-ALIAS", "CHAMFERED-CYLINDER-ALIAS-POLAR-POINT-X",
              "SUB-DIVIDED-ONCE-CHAMFERED-CYLINDER-ALIAS", "SUB-DIVIDED-ONCE-CHAMFERED-CYLINDER-ALIAS-POLAR-POINT-X"}));
    EXPECT_EQ(KW::cross_join(names, suffixes),
              (List{"CHAMFERED-CYLINDER-ALIAS", "CHAMFERED-CYLINDER-ALIAS-POLAR-POINT-X"}));
    // The same empty prefix now leaves a leading hyphen, since this builder drops none.
    EXPECT_EQ(KW::cross_join_suffix(prefixes, names, "GEODESIC-SPHERE"),
              (List{"-CHAMFERED-CYLINDER-ALIAS-GEODESIC-SPHERE",
                    "SUB-DIVIDED-ONCE-CHAMFERED-CYLINDER-ALIAS-GEODESIC-SPHERE"}));
    EXPECT_EQ(KW::append_suffix(names, "GEODESIC-SPHERE"), (List{"CHAMFERED-CYLINDER-ALIAS-GEODESIC-SPHERE"}));
}

TEST(AliasBuilders, RegularPolygonKeywordsWriteTheSideCountInDecimal) {
    EXPECT_EQ(KW::regular_polygon_keywords("PENTAGON", 5),
              (List{"PENTAGON", "REG-5", "REGULAR-5", "REG-POLY-5", "REGULAR-POLYGON-5"}));
    // The minus sign follows the joining hyphen, so -12 gives two hyphens in a row.
    EXPECT_EQ(KW::regular_polygon_keywords("N", -12),
              (List{"N", "REG--12", "REGULAR--12", "REG-POLY--12", "REGULAR-POLYGON--12"}));
    EXPECT_EQ(KW::regular_polygon_keywords("", 0)[4], "REGULAR-POLYGON-0");
}

TEST(AliasBuilders, EmptyListsGiveEmptyResultsAndDuplicatesAreKept) {
    const List some = {"A", "B"};
    // A product with an empty list has no combinations, unlike a list holding one empty string,
    // which still counts as one part.
    EXPECT_TRUE(KW::cross_join({}, some).empty());
    EXPECT_TRUE(KW::cross_join(some, {}).empty());
    EXPECT_TRUE(KW::cross_join_suffix({}, some, "S").empty());
    EXPECT_TRUE(KW::cross_join_affixed({}, some, some).empty());
    EXPECT_TRUE(KW::cross_join_affixed(some, some, {}).empty());
    EXPECT_TRUE(KW::append_suffix({}, "S").empty());
    EXPECT_TRUE(KW::alias_list({}).empty());
    EXPECT_EQ(KW::cross_join({"A", "A"}, {""}), (List{"A", "A"}));
}

TEST(AliasBuilders, ChainedAffixedJoinThenSuffix) {
    // The join yields 2 x 1 x 2 = 4 aliases, and the suffix goes onto each in the same order.
    const List out = KW::append_suffix(KW::cross_join_affixed({"S", "SD"}, {"B"}, {"P", "POLE"}), "CONE");
    EXPECT_EQ(out, (List{"S-B-P-CONE", "S-B-POLE-CONE", "SD-B-P-CONE", "SD-B-POLE-CONE"}));
}

}  // namespace

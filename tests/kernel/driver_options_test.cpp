// Option words: the alias table, normalisation and matching of words, and the
// sorting of a word list into flags, output directory, scripts and invalid words.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/option_words.h"

namespace {

using namespace DRIVER;

TEST(DriverOptionTable, GroupsFirstAliasesAndNoSharedAlias) {
    build_option_alias_table();
    ASSERT_TRUE(option_alias_table_built);
    // The table is indexed by option code, so a wrong size stops the test before the lookups
    // below.
    ASSERT_EQ(option_alias_table.size(), 71u);
    // The first alias is the spelling the args line prints: "-no_op" shows as NOOP and "-dir" as
    // D.
    const std::map<std::size_t, std::string> first = {
        {OPT_H, "H"},        {OPT_D, "D"},     {OPT_NO_OP, "NOOP"}, {OPT_NO_BO, "NOBO"}, {OPT_SSV, "SSV"},
        {OPT_EP_PS, "EPPS"}, {OPT_3MF, "3MF"}, {OPT_HPP, "HPP"},    {OPT_DAE, "DAE"},    {OPT_RIB, "RIB"},
        {OPT_PPD, "PPD"},    {OPT_USD, "USD"}, {OPT_OOO, "OOO"}};
    for (const auto& [code, alias] : first) EXPECT_EQ(option_alias_table[code].front(), alias) << code;
    EXPECT_EQ(option_alias_table[OPT_T].size(), 12u);
    EXPECT_EQ(option_alias_table[OPT_NO_BO].back(), "NOBOOLEANOPERATIONS");
    EXPECT_EQ(option_alias_table[OPT_OOO].back(), "OUTOFORDER");

    std::map<std::string, std::size_t> owner;
    for (std::size_t code = 0; code < option_alias_table.size(); ++code) {
        for (const std::string& alias : option_alias_table[code]) {
            EXPECT_FALSE(alias.empty());
            // Words are stripped of hyphens and underscores and raised to upper case before
            // matching, so an alias with other characters could never be found. The plus sign is
            // allowed for words such as "-c++".
            for (char c : alias) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+') << alias;
            // emplace keeps an existing entry, so on a clash the message names the group that had
            // the alias first.
            const auto [it, inserted] = owner.emplace(alias, code);
            EXPECT_TRUE(inserted) << alias << " in groups " << it->second << " and " << code;
        }
    }
}

TEST(DriverOptionWords, NormalisationAndMatching) {
    struct Case {
        std::string word;
        int code;
    };
    // The word is cut at the first bracket, so "-obj(anything)" matches while "-(obj)" leaves
    // nothing. Matching takes the whole word: "-objx" is not OBJ.
    const Case cases[] = {
        {"-Merge_Manifold_Vertex", OPT_MMV},
        {"--mmv", OPT_MMV},
        {"-m_m-v", OPT_MMV},
        {"-obj(anything)", OPT_OBJ},
        {"-out-of-order", OPT_OOO},
        {"-ooo", OPT_OOO},
        {"-c++", OPT_HPP},
        {"-cpp", OPT_HPP},
        {"-No_Bo", OPT_NO_BO},
        {"-nobo(x)", OPT_NO_BO},
        {"-x", -1},
        {"-", -1},
        {"--", -1},
        {"-(obj)", -1},
        {"-objx", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match_option_word(normalise_option_word(c.word)), c.code) << c.word;
    }
}

TEST(DriverOptionWords, SortingOfWords) {
    // A word without a hyphen is a script even if it spells an option, as "obj" does here.
    // Repeated flags are repeated in args, and script names are not yet completed with an
    // extension.
    const RunOptions a = read_option_words({"-obj", "obj", "-obj", "-x", "-d", "-stl", "s.keth", "-", "--"});
    EXPECT_EQ(a.args, " OBJ OBJ D");
    EXPECT_TRUE(a.has(OPT_OBJ));
    EXPECT_TRUE(a.has(OPT_D));
    EXPECT_FALSE(a.has(OPT_STL));  // the word after -d is the directory
    EXPECT_EQ(a.output_directory, "-stl/");
    EXPECT_TRUE(a.output_directory_set);
    EXPECT_EQ(a.scripts, (std::vector<std::string>{"obj", "s.keth"}));
    EXPECT_EQ(a.invalid, (std::vector<std::string>{"-x", "-", "--"}));

    // With no word left to take, the flag is recorded but no directory is set.
    const RunOptions last_d = read_option_words({"x.keth", "-dir"});
    EXPECT_EQ(last_d.args, " D");
    EXPECT_FALSE(last_d.output_directory_set);
    EXPECT_TRUE(last_d.output_directory.empty());

    // The last directory wins.
    const RunOptions two_dirs = read_option_words({"-d", "one", "-directory", "two/", "-d", ""});
    EXPECT_EQ(two_dirs.output_directory, "./");  // an empty word is the current directory, never "/"
    EXPECT_TRUE(two_dirs.scripts.empty());

    const RunOptions modes = read_option_words({"-no_op", "-no_bo"});
    EXPECT_EQ(modes.args, " NOOP NOBO");
    EXPECT_TRUE(modes.has(OPT_NO_OP));
    EXPECT_TRUE(modes.has(OPT_NO_BO));
}

}  // namespace

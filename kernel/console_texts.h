// Fixed console texts of the kernel driver and the line forms that all its
// output shares: 50-column separator lines and "%  text   %" box lines.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "kernel/common/console_lines.h"
#include "kernel/common/timed_run.h"

namespace DRIVER::TEXT {

inline constexpr std::string_view banner_text = "KETH";

// Title: "%  Keth-Forge Kernel V0 : " + pointer width in bits + "-bit Mac-OSX         %".
inline constexpr std::string_view title_head = "%  Keth-Forge Kernel V0 : ";
inline constexpr std::string_view title_tail = "-bit Mac-OSX         %";

// Product information of the title form (box texts).
inline constexpr std::array<std::string_view, 3> product_lines = {
    "  Keth-Forge : CSG modelling kernel",
    "  Part of the Keth-Forge project",
    "  Copyright held by its contributors",
};
inline constexpr std::string_view options_hint = "%  For Options Enter: ./keth -help               %";
inline constexpr std::string_view unsupported_option = "%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %";

// Single-script listing.
inline constexpr std::string_view listing_indent = "   ";
inline constexpr std::string_view listing_item = ">> ";
inline constexpr std::string_view listing_tag_bar = " | ";

// The batch loop's report for a run without script paths.
inline constexpr std::string_view no_input = "%  NULL - NO INPUT";
inline constexpr std::string_view nothing_to_do = "%    > nothing to do - returning.";

// The 85 lines of the help text (help_text_generated.cpp).
extern const std::array<std::string_view, 85> help_lines;

}  // namespace DRIVER::TEXT

namespace DRIVER {

// The title box line with the build's pointer width.
void print_title();
// The 85 help lines.
void print_help();
// Title, build version and date, separator.
void print_version();
// One separator line.
void run_test_command();
// Title, separator, type-size listing, separator.
void print_types();
// 40 lines "sizeof(NAME)" padded to 24 + ": " + size + " bytes".
std::string type_size_listing();
// Title and two separator lines (the symbol listing is empty).
void print_symbols();

}  // namespace DRIVER

// The one-word commands that keth and kethp both answer, compared whole
// with the upper-cased word, and the lead words of the plugin form.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace DRIVER::WORDS {

inline constexpr std::array<std::string_view, 14> help = {
    "-H",       "--H",      "-HELP",     "--HELP", "-MAN",  "--MAN",  "-MANUAL",
    "--MANUAL", "-OPTIONS", "--OPTIONS", "-USE",   "--USE", "-USAGE", "--USAGE",
};
inline constexpr std::array<std::string_view, 6> version = {"-ABOUT",    "--ABOUT", "-VERSION",
                                                            "--VERSION", "-INFO",   "--INFO"};
inline constexpr std::array<std::string_view, 2> test = {"-TEST", "--TEST"};
inline constexpr std::array<std::string_view, 2> types = {"-TYPES", "--TYPES"};
inline constexpr std::array<std::string_view, 2> symbols = {"-SYMBOLS", "--SYMBOLS"};
inline constexpr std::array<std::string_view, 2> plugin = {"-PLUGIN", "--PLUGIN"};

// True when `key` equals one of `words`.
template <std::size_t N>
bool is_one_of(const std::string& key, const std::array<std::string_view, N>& words) {
    for (std::string_view word : words)
        if (key == word) return true;
    return false;
}

}  // namespace DRIVER::WORDS

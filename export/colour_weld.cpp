#include "export/colour_weld.h"

#include <string>
#include <unordered_map>

#include "export/output_file.h"

namespace EXPORT {

namespace {

// The key text of one item: its four values in the default stream text, blank-separated.
std::string key_text(const double* item) {
    std::string key;
    for (int c = 0; c < 4; ++c) {
        if (c != 0) {
            key += ' ';
        }
        append_general(key, item[c]);
    }
    return key;
}

// Steps shared by both welds: run marks, the distinct list, and each item's number.
// Only run starts (items differing from the last run start) are formatted and hashed.
std::vector<std::int32_t> weld_numbers(const std::vector<double>& colours, std::vector<double>& distinct) {
    const std::size_t items = colours.size() / 4;
    distinct.clear();
    std::vector<std::int32_t> numbers(items);
    if (items == 0) {
        return numbers;
    }
    std::vector<bool> run_start(items, false);
    std::size_t last = 0;
    run_start[0] = true;
    for (std::size_t i = 1; i < items; ++i) {
        const double* a = &colours[4 * i];
        const double* b = &colours[4 * last];
        // != is true for NaN, so a NaN value always starts a run.
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3]) {
            run_start[i] = true;
            last = i;
        }
    }
    std::unordered_map<std::string, std::int32_t> key_numbers;
    for (std::size_t i = 0; i < items; ++i) {
        if (!run_start[i]) {
            continue;
        }
        auto [it, added] =
            key_numbers.try_emplace(key_text(&colours[4 * i]), static_cast<std::int32_t>(key_numbers.size()));
        if (added) {
            distinct.insert(distinct.end(), colours.begin() + static_cast<std::ptrdiff_t>(4 * i),
                            colours.begin() + static_cast<std::ptrdiff_t>(4 * i + 4));
        }
    }
    for (std::size_t i = 0; i < items; ++i) {
        numbers[i] = run_start[i] ? key_numbers.find(key_text(&colours[4 * i]))->second : numbers[i - 1];
    }
    return numbers;
}

}  // namespace

std::int32_t weld_by_text_key(const std::vector<double>& colours, std::vector<double>& distinct,
                              std::vector<std::int32_t>& numbers) {
    numbers = weld_numbers(colours, distinct);
    return static_cast<std::int32_t>(distinct.size() / 4);
}

std::int32_t weld_with_attributes(const std::vector<double>& colours, std::vector<double>& distinct,
                                  std::vector<std::int32_t>& wide, std::vector<std::int16_t>& medium,
                                  std::vector<std::uint8_t>& narrow) {
    std::vector<std::int32_t> numbers = weld_numbers(colours, distinct);
    const auto count = static_cast<std::int32_t>(distinct.size() / 4);
    if (count < 256) {
        narrow.resize(numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            narrow[i] = static_cast<std::uint8_t>(numbers[i]);
        }
    } else if (count < 65536) {
        medium.resize(numbers.size());
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // Numbers below 65536 fit the 16 bits; the low 16 bits are kept as the list's value.
            medium[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(numbers[i]));
        }
    } else {
        wide = std::move(numbers);
    }
    return count;
}

}  // namespace EXPORT

/*
 * Cuts a text at its line feeds in one forward scan; an open tail is kept or reported, as the
 * caller asks.
 */
#include "support/text_lines.h"

#include <gtest/gtest.h>

namespace TESTSUPPORT {

std::vector<std::string> split_lines(const std::string& text, LastLine last) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (last == LastLine::must_end) {
                ADD_FAILURE() << "text does not end with a line feed: \"" << text.substr(start) << "\"";
            } else {
                lines.push_back(text.substr(start));
            }
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // After a final line feed, start lands on size(), so no empty last line is added.
        start = end + 1;
    }
    return lines;
}

}  // namespace TESTSUPPORT

/*
 * Splits an element source text into its count line and blocks, and limits the count to the blocks
 * present.
 */
#include "interop/element_source.h"

#include "core/util.h"
#include "frontend/statement_split.h"

namespace INTEROP {

ElementSource read_element_source(const std::string& text) {
    ElementSource source;
    source.items = PARSE::split_statements(text, true);
    if (source.items.empty()) return source;
    source.count_item = source.items.front();
    const std::string& item = source.count_item;
    std::size_t at = 0;
    while (at < item.size() && (item[at] == ' ' || item[at] == '\t')) ++at;
    const std::size_t blocks = source.items.size() - 1;
    std::size_t count = 0;
    for (; at < item.size() && item[at] >= '0' && item[at] <= '9'; ++at) {
        count = count * 10 + static_cast<std::size_t>(item[at] - '0');
        // Leaving the loop here also keeps a long run of digits from overflowing: with 3 blocks,
        // "250" stops at 25 and gives 3.
        if (count > blocks) break;  // more than present: the blocks present are built
    }
    source.count = count < blocks ? count : blocks;
    return source;
}

std::string element_text(const ElementSource& source, std::size_t k) {
    if (k == 0 || k >= source.items.size()) return std::string();
    const std::string& item = source.items[k];
    // The size test keeps a lone brace from being treated as both ends of a block.
    if (item.size() < 2 || item.front() != '{' || item.back() != '}') return std::string();
    return UTIL::trim(std::string_view(item).substr(1, item.size() - 2));
}

}  // namespace INTEROP

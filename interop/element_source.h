// Reading of an element source file: a count line, then one brace block per
// element. The kernel's batch parse and element assembly read it the same way.
#pragma once

#include <string>
#include <vector>

namespace INTEROP {

struct ElementSource {
    std::vector<std::string> items;  // the statement splitter's items: item 0 the count, then the blocks
    std::string count_item;          // item 0 as written (empty when the text has no item)
    std::size_t count = 0;           // elements to build: never more than the blocks present
};

// Splits the text into its items and reads the count: leading blanks
// skipped, decimal digits up to the first other character. A missing,
// non-numeric or negative count gives no element; a count larger than the
// blocks present gives the blocks present.
ElementSource read_element_source(const std::string& text);

// The element text of block k (from 1): the item without its braces,
// trimmed. An item that is not enclosed in braces gives the empty text.
std::string element_text(const ElementSource& source, std::size_t k);

}  // namespace INTEROP

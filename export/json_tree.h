// A small JSON value tree for the glTF documents, with the two layouts the
// glTF writers use: the compact text of the GLB JSON chunk and the tabbed
// text of .gltf files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/output_file.h"

namespace EXPORT {

struct JsonNode {
    enum class Kind { Raw, Object, Array, DataUri };

    Kind kind = Kind::Raw;
    std::string text;  // Raw: the value's text as written (numbers, quoted strings, false);
                       // DataUri: the URI's prefix
    const std::vector<std::uint8_t>* data = nullptr;  // DataUri: the bytes, written in base64 after the prefix
    std::vector<std::string> keys;                    // Object: member keys, in order
    std::vector<JsonNode> values;                     // Object: member values; Array: items

    static JsonNode raw(std::string value);
    static JsonNode integer(long long value);
    static JsonNode string(std::string_view value);  // quoted, with JSON escapes
    static JsonNode object();
    static JsonNode array();
    // A quoted data URI: prefix then the base64 code of `bytes` (which must outlive the node),
    // encoded while the document is written.
    static JsonNode data_uri(std::string_view prefix, const std::vector<std::uint8_t>& bytes);

    JsonNode& add(std::string key, JsonNode value);  // object member; returns *this
    JsonNode& push(JsonNode value);                  // array item; returns *this
};

// The compact layout: no white space, except a line feed after the opening
// brace of the top-level "asset" object and a space after the "buffers" colon.
std::string compact_document(const JsonNode& document);

// The tabbed layout: one line per top-level member, per "asset" member and per
// array element, the elements in the inline form ("{ a: 1, b: 2 }", "[ 1,2 ]").
void write_tabbed_document(OutputFile& out, const JsonNode& document);

}  // namespace EXPORT

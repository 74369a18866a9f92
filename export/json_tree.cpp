/*
 * Builds an ordered JSON tree and prints it in two layouts: a compact string held in memory, and
 * tabbed text streamed to an output file. Scalars are turned into finished JSON text when their
 * node is made, so printing them is a plain copy. Binary data is only referenced by its node and
 * becomes base64 at printing time, so the bytes must outlive the tree's last use.
 */
#include "export/json_tree.h"

#include "export/markup_text.h"
#include "export/number_text.h"

namespace EXPORT {

// The value is printed verbatim, so it must already be valid JSON; strings need their quotes and
// escapes first, as string() gives them. The kind stays at the node's default.
JsonNode JsonNode::raw(std::string value) {
    JsonNode node;
    node.text = std::move(value);
    return node;
}

JsonNode JsonNode::integer(long long value) { return raw(std::to_string(value)); }

JsonNode JsonNode::string(std::string_view value) {
    // Names come from scripts; escaping keeps a quote or backslash in a name from breaking the document.
    std::string text;
    text.reserve(value.size() + 2);
    text += '"';
    text += json_escaped(value);
    text += '"';
    return raw(std::move(text));
}

JsonNode JsonNode::object() {
    JsonNode node;
    node.kind = Kind::Object;
    return node;
}

JsonNode JsonNode::array() {
    JsonNode node;
    node.kind = Kind::Array;
    return node;
}

JsonNode JsonNode::data_uri(std::string_view prefix, const std::vector<std::uint8_t>& bytes) {
    JsonNode node;
    node.kind = Kind::DataUri;
    node.text = prefix;
    // Only the address is kept: the vector must not be destroyed or moved elsewhere before
    // printing, and a temporary must not be passed.
    node.data = &bytes;
    return node;
}

// keys[i] belongs to values[i], and members print in the order they were added. Duplicate keys are
// not looked for, so adding a key twice prints it twice. The returned reference allows chained
// calls.
JsonNode& JsonNode::add(std::string key, JsonNode value) {
    keys.push_back(std::move(key));
    values.push_back(std::move(value));
    return *this;
}

// Adds no key, so it is meant for arrays; on an object it would leave keys shorter than values,
// and the printers index both together.
JsonNode& JsonNode::push(JsonNode value) {
    values.push_back(std::move(value));
    return *this;
}

namespace {

// Keys are written without escaping, unlike string values, so they must not contain quotes,
// backslashes or control characters.
void put_key(std::string& out, const std::string& key) {
    out += '"';
    out += key;
    out += "\":";
}

// `brace_line_feed`: a line feed after the object's opening brace (the "asset" object).
void compact(std::string& out, const JsonNode& node, bool brace_line_feed = false) {
    switch (node.kind) {
        case JsonNode::Kind::Raw:
            out += node.text;
            return;
        case JsonNode::Kind::DataUri:
            out += '"';
            out += node.text;
            // The whole base64 text is built in memory here, about 4 bytes for every 3 of data,
            // whereas put_inline streams it.
            out += base64_encode(*node.data);
            out += '"';
            return;
        case JsonNode::Kind::Object:
            // The flag is not passed on to nested values, so the line feed appears only in the
            // object compact was first called with.
            out += brace_line_feed ? "{\n" : "{";
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                if (i != 0) {
                    out += ',';
                }
                put_key(out, node.keys[i]);
                compact(out, node.values[i]);
            }
            out += '}';
            return;
        case JsonNode::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                if (i != 0) {
                    out += ',';
                }
                compact(out, node.values[i]);
            }
            out += ']';
            return;
    }
}

// Prints a value on one line at any depth, with padded brackets and a space after commas in
// objects but not in arrays: { "a": 1, "b": [ 2,3 ] }. The tabbed layout uses it for everything
// below its second level.
void put_inline(OutputFile& out, const JsonNode& node) {
    switch (node.kind) {
        case JsonNode::Kind::Raw:
            out.put(node.text);
            return;
        case JsonNode::Kind::DataUri:
            out.put('"');
            out.put(node.text);
            out.put_base64(node.data->data(), node.data->size());
            out.put('"');
            return;
        case JsonNode::Kind::Object:
            out.put("{ ");
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                if (i != 0) {
                    out.put(", ");
                }
                out.put('"');
                out.put(node.keys[i]);
                out.put("\": ");
                put_inline(out, node.values[i]);
            }
            out.put(" }");
            return;
        case JsonNode::Kind::Array:
            out.put("[ ");
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                if (i != 0) {
                    out.put(',');
                }
                put_inline(out, node.values[i]);
            }
            out.put(" ]");
            return;
    }
}

}  // namespace

// Walks the top level itself instead of calling compact, because two members get extra white space
// chosen by key. The document is taken as an object whatever its kind. The extra space and line
// feed do not change the meaning, since JSON ignores white space between tokens.
std::string compact_document(const JsonNode& document) {
    std::string out = "{";
    for (std::size_t i = 0; i < document.values.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        const std::string& key = document.keys[i];
        put_key(out, key);
        if (key == "buffers") {
            out += ' ';
        }
        compact(out, document.values[i], key == "asset");
    }
    out += '}';
    return out;
}

// Breaks lines at two levels only: each top-level member, then each member or element inside it,
// indented by one and two tabs. Text goes straight to the output as the tree is walked, so large
// buffers are never gathered into one string here.
void write_tabbed_document(OutputFile& out, const JsonNode& document) {
    out.put("{\n");
    for (std::size_t i = 0; i < document.values.size(); ++i) {
        const JsonNode& value = document.values[i];
        out.put("\t\"");
        out.put(document.keys[i]);
        out.put("\": ");
        if (value.kind == JsonNode::Kind::Object) {
            out.put("{\n");
            for (std::size_t m = 0; m < value.values.size(); ++m) {
                out.put("\t\t\"");
                out.put(value.keys[m]);
                out.put("\": ");
                put_inline(out, value.values[m]);
                // The comma depends on whether another member follows, since JSON allows none
                // after the last. An empty object skips this loop and prints as an opening and a
                // closing brace on separate lines.
                out.put(m + 1 < value.values.size() ? ",\n" : "\n");
            }
            out.put("\t}");
        } else if (value.kind == JsonNode::Kind::Array) {
            out.put("[\n");
            for (std::size_t e = 0; e < value.values.size(); ++e) {
                out.put("\t\t");
                put_inline(out, value.values[e]);
                out.put(e + 1 < value.values.size() ? ",\n" : "\n");
            }
            out.put("\t]");
        } else {
            out.put(value.text);
        }
        out.put(i + 1 < document.values.size() ? ",\n" : "\n");
    }
    out.put("}\n");
}

}  // namespace EXPORT

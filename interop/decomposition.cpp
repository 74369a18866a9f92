/*
 * Splits a script that describes several elements into separate element scripts. Definitions are
 * sorted by the word they begin with: the first prefix and suffix statements are kept, element
 * definitions are collected for lookup, and the single return statement is cut into invocations.
 * An invocation is resolved by name against the collected definitions, with its own braces as the
 * fallback, and the text found is set between the shared prefix and suffix. Malformed input is
 * printed and ends the work with an empty list, while an invocation that finds no source is
 * printed and left out. The helpers work on plain strings and keep no state between calls.
 */
#include "interop/decomposition.h"

#include <array>
#include <optional>
#include <string_view>

#include "core/util.h"
#include "interop/interop_texts.h"

namespace INTEROP {

namespace {

// ELEMENT entries are the ones an invocation can name. IGNORED and MARKER are dropped silently,
// whereas UNKNOWN is printed, so a new statement word needs a row in classify to avoid that
// message.
enum class Kind { PREFIX, SUFFIX, ELEMENT, IGNORED, MARKER, UNKNOWN };

// The definition key: every '#' and '_' removed, upper-cased.
std::string definition_key(const std::string& entry) {
    // The whole statement is folded, body included, because classify looks at its start alone,
    // except for the marker: "#global_pre{" becomes "GLOBALPRE{".
    std::string key;
    for (char c : entry) {
        if (c != '#' && c != '_') key.push_back(c);
    }
    return UTIL::to_upper(key);
}

// A key "begins with" a word when it starts with it and is longer.
bool begins_with(const std::string& key, std::string_view word) {
    // The strict size test means a bare "#PRE" with nothing after it matches no row and ends up as
    // UNKNOWN.
    return key.size() > word.size() && key.starts_with(word);
}

Kind classify(const std::string& entry) {
    struct Row {
        std::string_view word;
        Kind kind;
    };
    // First match wins: "GLOBAL-SUFFIX" (hyphen kept) falls to "GLOBAL", a prefix.
    static constexpr std::array<Row, 14> rows = {{
        {"PRE", Kind::PREFIX},
        {"CCPP", Kind::PREFIX},
        {"GLOBALPRE", Kind::PREFIX},
        {"POST", Kind::SUFFIX},
        {"VCPS", Kind::SUFFIX},
        {"SUFFIX", Kind::SUFFIX},
        {"GLOBALPOST", Kind::SUFFIX},
        {"GLOBALSUFFIX", Kind::SUFFIX},
        {"GLOBAL", Kind::PREFIX},
        {"KETH", Kind::ELEMENT},
        {"CAMERA", Kind::IGNORED},
        {"CAM", Kind::IGNORED},
        {"EYELOOKAT", Kind::IGNORED},
        {"EYELOOK", Kind::IGNORED},
    }};
    const std::string key = definition_key(entry);
    // The order of the rows carries meaning: GLOBALPOST and GLOBALSUFFIX must stay above GLOBAL,
    // or "GLOBALPOST{" would be taken for a prefix.
    for (const Row& row : rows) {
        if (begins_with(key, row.word)) return row.kind;
    }
    if (begins_with(key, "VIEWPOINT")) return Kind::IGNORED;
    // Compared as a whole, so the marker counts only when nothing follows it.
    if (key == "PARALLEL") return Kind::MARKER;
    return Kind::UNKNOWN;
}

void report(std::string_view message) { print_line(UTIL::concat(TEXT::assembly_error, message)); }

// Character classes of the return content: 0 code, 1 literal, 2 comment.
std::vector<std::uint8_t> character_classes(const std::string& text) {
    // Quotes and comment marks take the class of the text they enclose: a"b"//c gives 0 1 1 1 2 2
    // 2.
    enum class State { NORMAL, STRING, CHARACTER, LINE_COMMENT, BLOCK_COMMENT };
    std::vector<std::uint8_t> classes(text.size(), 0);
    State state = State::NORMAL;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::NORMAL:
                if (c == '"' || c == '\'') {
                    classes[i] = 1;
                    state = c == '"' ? State::STRING : State::CHARACTER;
                } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                    classes[i] = classes[i + 1] = 2;
                    state = text[i + 1] == '/' ? State::LINE_COMMENT : State::BLOCK_COMMENT;
                    ++i;
                }
                break;
            case State::STRING:
            case State::CHARACTER:
                classes[i] = 1;
                // The character after a backslash is consumed with it, so an escaped quote does
                // not end the literal.
                if (c == '\\' && i + 1 < text.size()) {
                    classes[++i] = 1;
                } else if (c == (state == State::STRING ? '"' : '\'') || c == '\n') {
                    // A line feed also ends a literal, which confines an unclosed quote to its own
                    // line.
                    state = State::NORMAL;
                }
                break;
            case State::LINE_COMMENT:
                classes[i] = 2;
                if (c == '\n') state = State::NORMAL;
                break;
            case State::BLOCK_COMMENT:
                classes[i] = 2;
                if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                    // The slash is consumed here; otherwise it could open a new comment together
                    // with a slash that follows it.
                    classes[++i] = 2;
                    state = State::NORMAL;
                }
                break;
        }
    }
    return classes;
}

// The pieces are found by searching for this text, so a script that writes it out itself is split
// there too.
constexpr std::string_view kJoin = " &&& ";

// The invocations of the return content: top-level commas become " &&& ",
// the text is split there, pieces trimmed, empty pieces dropped.
std::vector<std::string> invocations_of(const std::string& content) {
    const std::vector<std::uint8_t> classes = character_classes(content);
    std::string joined;
    std::int64_t depth = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        const bool literal = classes[i] == 1;
        if (!literal && (c == '(' || c == '[' || c == '{' || c == '<')) ++depth;
        if (!literal && (c == ')' || c == ']' || c == '}' || c == '>')) --depth;
        // At depth 0 the comma separates invocations; inside brackets it belongs to an argument or
        // an inline body. E(a),E(b){f(1,2)} becomes "E(a) &&& E(b){f(1,2)}", two pieces.
        if (c == ',' && depth == 0) {
            joined += kJoin;
        } else {
            joined.push_back(c);
        }
    }
    std::vector<std::string> pieces;
    std::size_t from = 0;
    // Equality is allowed because a separator at the very end leaves `from` at the size; the last
    // piece is then empty and is dropped.
    while (from <= joined.size()) {
        const std::size_t at = joined.find(kJoin, from);
        const std::string piece =
            UTIL::trim(joined.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string::npos) break;
        from = at + kJoin.size();
    }
    return pieces;
}

// The trimmed text between the first '{' and the last character; nullopt
// without a '{'.
std::optional<std::string> braced_content(const std::string& statement) {
    const std::size_t open = statement.find('{');
    if (open == std::string::npos) return std::nullopt;
    const std::size_t end = statement.empty() ? 0 : statement.size() - 1;
    // For "#KETH(a){b}" the brace is at 8 and the last character at 10, which leaves "b". A '{'
    // that is itself the last character gives the empty text, not nullopt.
    return UTIL::trim(open + 1 <= end ? statement.substr(open + 1, end - open - 1) : std::string());
}

// The trimmed text between the first '(' and the first ')'; nullopt without
// a '(' followed by a ')'.
std::optional<std::string> parenthesised_name(const std::string& text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    // Both searches take the first match, so a ')' ahead of the '(' gives nullopt even if a proper
    // pair follows. "()" gives an empty name.
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    return UTIL::trim(text.substr(open + 1, close - open - 1));
}

// The name without a group prefix of at most eight digits and blanks before '|'.
std::string lookup_name(const std::string& name) {
    const std::size_t bar = name.find('|');
    // The group has to fit in eight characters: "12 | wall" becomes "wall", while "a|b" is
    // returned unchanged because its group is not numeric.
    if (bar == std::string::npos || bar > 8) return name;
    for (std::size_t i = 0; i < bar; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '\n' || c == '\0')) return name;
    }
    const std::string rest = name.substr(bar + 1);
    if (!rest.empty() && (rest.front() == ' ' || rest.back() == ' ')) return UTIL::trim(rest);
    return rest;
}

// Used for the comment line of the element script alone; lookup and the returned entry keep the
// quotes. A name of just two quotes stays as it is.
std::string display_name(const std::string& name) {
    if (name.size() > 2 && name.front() == '"' && name.back() == '"') return name.substr(1, name.size() - 2);
    return name;
}

// The first global prefix (or suffix) statement is kept; a later one is reported.
void keep_first(std::optional<std::string>& kept, const std::string& entry, std::string_view repeated) {
    if (kept) {
        print_line(repeated);
    } else {
        kept = entry;
    }
}

// The content of a global prefix or suffix statement: empty without one;
// nullopt (reported) for a statement without '{'.
std::optional<std::string> shared_content(const std::optional<std::string>& statement, std::string_view malformed) {
    if (!statement) return std::string();
    std::optional<std::string> text = braced_content(*statement);
    if (!text) report(malformed);
    return text;
}

// The name is kept as written between the parentheses, group prefix included; lookup_name removes
// that later. The inline source matters only when no definition supplies text.
struct Invocation {
    std::string name;
    std::string inline_source;
};

}  // namespace

std::vector<std::vector<std::string>> decompose_parallel_assembly(const ScriptSections& sections, bool prefix_entry) {
    static const std::vector<std::string> kNone;
    // Returns a reference, so a section that is not there needs an empty list that outlives the
    // call.
    const auto bucket = [&](std::size_t i) -> const std::vector<std::string>& {
        return i < sections.size() ? sections[i] : kNone;
    };

    // 1. Definitions.
    std::optional<std::string> prefix_statement;
    std::optional<std::string> suffix_statement;
    std::vector<std::string> definitions;
    // Directives are read before functions, so when both hold a prefix statement the one among the
    // directives is kept.
    for (const std::size_t b : {PARSE::SECTION_DIRECTIVES, PARSE::SECTION_FUNCTIONS}) {
        for (const std::string& entry : bucket(b)) {
            // An empty entry would classify as UNKNOWN and print a message about nothing.
            if (entry.empty()) continue;
            switch (classify(entry)) {
                case Kind::PREFIX:
                    keep_first(prefix_statement, entry, TEXT::prefix_already_defined);
                    break;
                case Kind::SUFFIX:
                    keep_first(suffix_statement, entry, TEXT::suffix_already_defined);
                    break;
                case Kind::ELEMENT:
                    definitions.push_back(entry);
                    break;
                case Kind::UNKNOWN:
                    print_line(UTIL::concat(TEXT::unknown_type_open, entry, TEXT::unknown_type_close));
                    break;
                case Kind::IGNORED:
                case Kind::MARKER:
                    break;
            }
        }
    }

    // 2-4. The return statement and its content.
    const std::vector<std::string>& operations = bucket(PARSE::SECTION_OPERATIONS);
    if (operations.size() != 1) {
        report(operations.empty() ? TEXT::missing_return : TEXT::several_returns);
        return {};
    }
    const std::string& statement = operations.front();
    // From the first '{' to the last '}', so that the braces of inline sources stay inside the
    // content.
    const std::size_t open = statement.find('{');
    const std::size_t close = statement.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        report(TEXT::malformed_return);
        return {};
    }
    const std::string content = UTIL::trim(statement.substr(open + 1, close - open - 1));
    if (content.empty()) {
        report(TEXT::empty_return);
        return {};
    }
    if (content.find('(') == std::string::npos || content.find(')') == std::string::npos) {
        report(TEXT::missing_invocation);
        return {};
    }

    // 5-8. Invocations.
    std::vector<Invocation> invocations;
    for (const std::string& piece : invocations_of(content)) {
        const std::optional<std::string> name = parenthesised_name(piece);
        if (!name) {
            report(TEXT::malformed_invocation);
            return {};
        }
        Invocation invocation{*name, {}};
        const std::size_t name_close = piece.find(')');
        const std::size_t brace_open = piece.find('{');
        const std::size_t brace_close = piece.rfind('}');
        // Braces count as an inline source only when they follow the name's ')': "E(a){x}" gives
        // the source "x", "E(a)" gives none.
        if (brace_open != std::string::npos && brace_close != std::string::npos && brace_open < brace_close &&
            name_close < brace_open) {
            invocation.inline_source = UTIL::trim(piece.substr(brace_open + 1, brace_close - brace_open - 1));
        }
        invocations.push_back(std::move(invocation));
    }

    // 9. Prefix and suffix content.
    const std::optional<std::string> prefix = shared_content(prefix_statement, TEXT::malformed_prefix);
    if (!prefix) return {};
    const std::optional<std::string> suffix = shared_content(suffix_statement, TEXT::malformed_suffix);
    if (!suffix) return {};

    // 10-11. Resolve and build.
    std::vector<std::vector<std::string>> entries;
    // This entry holds one string while the element entries hold two, so a caller has to account
    // for it by position.
    if (prefix_entry) entries.push_back({*prefix});
    for (const Invocation& invocation : invocations) {
        const std::string name = lookup_name(invocation.name);
        std::string source;
        for (const std::string& definition : definitions) {
            const std::optional<std::string> defined = parenthesised_name(definition);
            // The group prefix is removed from the invocation's name but not from the
            // definition's: "12|a" in the return statement finds a definition named "a".
            // Definitions without a name are passed over.
            if (!defined || *defined != name) continue;
            const std::optional<std::string> body = braced_content(definition);
            if (!body) {
                report(UTIL::concat(TEXT::malformed_definition, name, TEXT::name_close));
                return {};
            }
            // The first definition of that name decides, even with an empty body; later duplicates
            // are not consulted.
            source = *body;
            break;
        }
        if (source.empty()) source = invocation.inline_source;
        if (source.empty()) {
            report(UTIL::concat(TEXT::unresolved_definition, name, TEXT::name_close));
            // The element is skipped and the rest go on, so the result can hold fewer entries than
            // the return statement lists.
            continue;
        }
        entries.push_back(
            {name, UTIL::concat(TEXT::element_comment, display_name(name), TEXT::element_prefix_mark, *prefix,
                                TEXT::element_local_mark, source, TEXT::element_suffix_mark, *suffix, "\n")});
    }
    return entries;
}

}  // namespace INTEROP

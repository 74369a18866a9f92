/*
 * Turns a parsed parallel script into a list of elements, pairing an invocation's name with its
 * assembled source text. The directive and function entries are sorted by keyword into a prefix, a
 * suffix and definitions, and the one operation entry is then cut at its outer commas into
 * invocations. An invocation takes its source from the first definition of the same name, or else
 * from its own inline body, and prefix and suffix are wrapped around it last. Messages go into
 * element 0 of the caller's error vector: fatal ones end the work with an empty list, the others
 * let it go on, and a later message replaces an earlier one.
 */
#include "parallel/decomposition.h"

#include <cctype>

#include "core/util.h"
#include "parallel/driver_texts.h"
#include "parallel/text_utilities.h"

namespace PAR {

namespace {

// Ignored and Marker entries are dropped silently, while Unknown ones are dropped with a message.
enum class Kind { Prefix, Suffix, Definition, Ignored, Marker, Unknown };

// The entry with every '#' and '_' removed, upper-cased; its final ';' stays.
std::string classification_key(const std::string& entry) {
    // "__pre{a_b};" gives "PRE{AB};". The body is altered too, so the key serves for
    // classification only and the entry itself is what gets kept.
    std::string key;
    for (char c : entry)
        if (c != '#' && c != '_') key += c;
    return UTIL::to_upper(key);
}

// The key starts with `word` and has at least one character more.
bool begins_with(const std::string& key, std::string_view word) {
    // The strict size test means a bare keyword with nothing after it does not match.
    return key.size() > word.size() && key.starts_with(word);
}

Kind classify(const std::string& entry) {
    const std::string key = classification_key(entry);
    for (std::string_view word : {"PRE", "CCPP", "GLOBALPRE"})
        if (begins_with(key, word)) return Kind::Prefix;
    // These words must be tried before the plain "GLOBAL" below, or "GLOBALPOST{...};" would be
    // taken for a prefix.
    for (std::string_view word : {"POST", "VCPS", "SUFFIX", "GLOBALPOST", "GLOBALSUFFIX"})
        if (begins_with(key, word)) return Kind::Suffix;
    if (begins_with(key, "GLOBAL")) return Kind::Prefix;
    if (begins_with(key, "KETH")) return Kind::Definition;
    for (std::string_view word : {"CAMERA", "CAM", "EYELOOKAT", "EYELOOK", "VIEWPOINT"})
        if (begins_with(key, word)) return Kind::Ignored;
    // Compared whole rather than by its start, so a marker with further text behind it is Unknown.
    if (key == TEXT::parallel_key) return Kind::Marker;
    return Kind::Unknown;
}

// The pieces of a trimmed section text, one per line.
std::vector<std::string> section_entries(const std::string& section) { return UTIL::split(UTIL::trim(section), '\n'); }

// Content of a braced entry that ends in "};": the trimmed text after its
// first '{', without the last two characters. False when it is malformed.
bool braced_content(const std::string& entry, std::string& content) {
    const std::size_t open = entry.find('{');
    if (open == std::string::npos || entry.size() <= 1 || open + 1 == entry.size()) return false;
    const std::size_t from = open + 1;
    // Leaves out the closing "};" : in "f(a){xy};" the size is 9, from is 5 and to is 7, which
    // gives "xy".
    const std::size_t to = entry.size() - 2;
    // With "{};" from equals to and the content is empty, yet the entry counts as well formed. The
    // test also keeps to - from from wrapping around on shorter entries.
    content = from < to ? UTIL::trim(std::string_view(entry).substr(from, to - from)) : std::string();
    return true;
}

// Character classes of the return content: 0 code, 1 literal, 2 comment.
std::vector<char> character_classes(const std::string& text) {
    enum class State { Normal, String, Character, LineComment, BlockComment };
    // One class per character, so the caller can index text and classes alike.
    std::vector<char> classes(text.size(), 0);
    State state = State::Normal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (state) {
            case State::Normal:
                if (c == '"' || c == '\'') {
                    classes[i] = 1;
                    state = c == '"' ? State::String : State::Character;
                } else if (c == '/' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*')) {
                    classes[i] = classes[i + 1] = 2;
                    state = text[i + 1] == '/' ? State::LineComment : State::BlockComment;
                    ++i;
                }
                break;
            case State::String:
            case State::Character:
                classes[i] = 1;
                // The character after a backslash is consumed with it, so an escaped quote does
                // not end the literal.
                if (c == '\\' && i + 1 < text.size()) {
                    classes[++i] = 1;
                } else if ((state == State::String && c == '"') || (state == State::Character && c == '\'') ||
                           c == '\n') {
                    // An unescaped newline ends the literal as well, which confines an unbalanced
                    // quote to its own line.
                    state = State::Normal;
                }
                break;
            case State::LineComment:
                classes[i] = 2;
                if (c == '\n') state = State::Normal;
                break;
            case State::BlockComment:
                classes[i] = 2;
                if (c == '*' && i + 1 < text.size() && text[i + 1] == '/') {
                    classes[++i] = 2;
                    state = State::Normal;
                }
                break;
        }
    }
    return classes;
}

// The content with every comma at depth 0 replaced by the joint " &&& ".
std::string join_invocations(const std::string& content) {
    const std::vector<char> classes = character_classes(content);
    std::string joined;
    int depth = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        // Brackets within quotes must not move the depth: a quoted '(' would keep it above 0 and
        // the separators after it would be missed. In "(a){f(1,2)}, (b)" the comma between 1 and 2
        // is at depth 2 and stays, and the one before "(b)" is at depth 0 and becomes a joint.
        const bool literal = classes[i] == 1;
        if (!literal && (c == '(' || c == '[' || c == '{' || c == '<')) ++depth;
        if (!literal && (c == ')' || c == ']' || c == '}' || c == '>')) --depth;
        if (c == ',' && depth == 0)
            joined += TEXT::invocation_joint;
        else
            joined += c;
    }
    return joined;
}

// The name is kept as written, with any number in front of it; inline_source is empty when the
// invocation has no body of its own.
struct Invocation {
    std::string name;
    std::string inline_source;
};

// A caller that passes an empty vector gets no text; the vector is never grown.
void set_slot(std::vector<std::string>& slot, std::string text) {
    if (!slot.empty()) slot[0] = std::move(text);
}

std::string assembly_error(std::string_view text) { return UTIL::concat(TEXT::assembly_error, text); }

// An empty list is not proof of failure, since a script that is not parallel gives one too, with
// the slot untouched.
std::vector<ParallelElement> fatal(std::vector<std::string>& error_slot, std::string text) {
    set_slot(error_slot, std::move(text));
    return {};
}

}  // namespace

// Drops a leading number and bar: "12| foo" becomes "foo". Only digits and spaces may precede the
// '|', which must be among the first nine characters; otherwise, as with "a|b" or "123", the name
// comes back unchanged.
std::string lookup_name(const std::string& name) {
    for (std::size_t i = 0; i < name.size() && i < 9; ++i) {
        const char c = name[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == ' ') continue;
        if (c != '|') break;
        std::string rest = name.substr(i + 1);
        if (!rest.empty() && (rest.front() == ' ' || rest.back() == ' ')) rest = UTIL::trim(rest);
        return rest;
    }
    return name;
}

std::vector<ParallelElement> decompose_parallel_script(const ParsedScript& script,
                                                       std::vector<std::string>& prefix_slot,
                                                       std::vector<std::string>& error_slot) {
    if (script.parallel != 1) return {};

    // Definitions: the directives, then the functions.
    std::vector<std::string> candidates = section_entries(script.sections[SECTION_DIRECTIVES]);
    // Order counts here, because the first prefix, the first suffix and the first definition of a
    // name win.
    for (std::string& entry : section_entries(script.sections[SECTION_FUNCTIONS]))
        candidates.push_back(std::move(entry));
    std::string prefix_statement, suffix_statement;
    bool has_prefix = false, has_suffix = false;
    std::vector<std::string> definitions;
    for (const std::string& entry : candidates) {
        if (entry.empty()) continue;
        switch (classify(entry)) {
            case Kind::Prefix:
                if (has_prefix)
                    set_slot(error_slot, std::string(TEXT::prefix_already_defined));
                else
                    has_prefix = true, prefix_statement = entry;
                break;
            case Kind::Suffix:
                if (has_suffix)
                    set_slot(error_slot, std::string(TEXT::suffix_already_defined));
                else
                    has_suffix = true, suffix_statement = entry;
                break;
            case Kind::Definition:
                definitions.push_back(entry);
                break;
            case Kind::Unknown:
                // Not fatal: the entry is left out and the remaining ones are still used.
                set_slot(error_slot, UTIL::concat(TEXT::unknown_type_open, entry, TEXT::unknown_type_close));
                break;
            case Kind::Ignored:
            case Kind::Marker:
                break;
        }
    }

    // The single return statement and its invocations.
    const std::vector<std::string> operations = section_entries(script.sections[SECTION_OPERATIONS]);
    if (operations.empty()) return fatal(error_slot, assembly_error(TEXT::missing_return));
    if (operations.size() > 1) return fatal(error_slot, assembly_error(TEXT::several_returns));
    const std::string& statement = operations.front();
    const std::size_t open = statement.find('{');
    // The last '}' is taken so that the braces of inline bodies stay inside the content.
    const std::size_t close = statement.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return fatal(error_slot, assembly_error(TEXT::malformed_return));
    const std::string content = UTIL::trim(std::string_view(statement).substr(open + 1, close - open - 1));
    if (content.empty()) return fatal(error_slot, assembly_error(TEXT::empty_return));
    if (content.find('(') == std::string::npos || content.find(')') == std::string::npos)
        return fatal(error_slot, assembly_error(TEXT::missing_invocation));

    std::vector<Invocation> invocations;
    for (const std::string& piece : split_at(join_invocations(content), TEXT::invocation_joint)) {
        const std::string invocation = UTIL::trim(piece);
        // Lets a trailing comma pass without creating an element.
        if (invocation.empty()) continue;
        const std::size_t lp = invocation.find('(');
        const std::size_t rp = invocation.find(')');
        if (lp == std::string::npos || rp == std::string::npos || rp < lp)
            return fatal(error_slot, assembly_error(TEXT::malformed_invocation));
        Invocation entry;
        entry.name = UTIL::trim(std::string_view(invocation).substr(lp + 1, rp - lp - 1));
        const std::size_t lb = invocation.find('{');
        const std::size_t rb = invocation.rfind('}');
        // A body counts only when its '{' follows the name's ')'. For "(a){f(){}}" rp is 2, lb is
        // 3 and rb is 9, giving "f(){}".
        if (lb != std::string::npos && rb != std::string::npos && lb < rb && rp < lb)
            entry.inline_source = UTIL::trim(std::string_view(invocation).substr(lb + 1, rb - lb - 1));
        invocations.push_back(std::move(entry));
    }

    std::string prefix, suffix;
    if (has_prefix && !braced_content(prefix_statement, prefix))
        return fatal(error_slot, assembly_error(TEXT::malformed_prefix));
    if (has_suffix && !braced_content(suffix_statement, suffix))
        return fatal(error_slot, assembly_error(TEXT::malformed_suffix));

    std::vector<ParallelElement> elements;
    elements.reserve(invocations.size());
    for (const Invocation& invocation : invocations) {
        // The lookup uses the name without its number, while the element below keeps the full
        // name.
        const std::string wanted = lookup_name(invocation.name);
        std::string source;
        for (const std::string& definition : definitions) {
            const std::size_t lp = definition.find('(');
            const std::size_t rp = lp == std::string::npos ? std::string::npos : definition.find(')');
            if (rp == std::string::npos || rp < lp) continue;
            // Unlike the keywords, names are compared exactly, case included.
            if (UTIL::trim(std::string_view(definition).substr(lp + 1, rp - lp - 1)) != wanted) continue;
            if (!braced_content(definition, source))
                return fatal(error_slot,
                             UTIL::concat(TEXT::assembly_error, TEXT::malformed_definition, wanted, TEXT::name_close));
            break;
        }
        // A definition takes precedence over the inline body, which is used when none matched or
        // the matching one is empty.
        if (source.empty()) source = invocation.inline_source;
        if (source.empty())
            set_slot(error_slot,
                     UTIL::concat(TEXT::assembly_error, TEXT::unresolved_definition, wanted, TEXT::name_close));
        // An unresolved invocation is added too, with an empty source, so the list keeps one
        // element per invocation in their order.
        elements.push_back({invocation.name, std::move(source)});
    }

    // Reached only after the last fatal exit, so a failed call leaves the prefix slot as it was.
    set_slot(prefix_slot, prefix);
    for (ParallelElement& element : elements) {
        // An unresolved element must stay empty; wrapped in prefix and suffix it would look like
        // one that has a source.
        if (element.source.empty()) continue;
        if (!prefix.empty()) element.source = UTIL::concat(prefix, "\n", element.source);
        if (!suffix.empty()) element.source = UTIL::concat(element.source, "\n", suffix);
    }
    return elements;
}

}  // namespace PAR

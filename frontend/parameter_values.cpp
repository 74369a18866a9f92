// Parameter definitions parsed into Parameter records and their value
// entities. Definitions reach this code after the validator accepted the
// script, but the items of the '(' form are not validated there, so every
// conversion here is checked and a bad token becomes the null entity.
#include "frontend/parameter_values.h"

#include <cstdint>
#include <utility>

#include "core/util.h"
#include "frontend/frontend_texts.h"
#include "frontend/number_text.h"
#include "frontend/parameter_definitions.h"
#include "frontend/statement_split.h"

namespace PARSE {

namespace {

bool is_text_type(ET type) { return type == ET::BLN || type == ET::CHR || type == ET::STR; }
// The range test relies on the codes from INT to STR being contiguous, with no other type between
// them.
bool is_value_type(ET type) {
    const auto code = static_cast<std::uint32_t>(type);
    return code >= static_cast<std::uint32_t>(ET::INT) && code <= static_cast<std::uint32_t>(ET::STR);
}

// An immutable parameter entity naming a record of one of the set's stores.
Entity parameter_entity(ET type, void* record) {
    // The record is held as an untyped pointer, so the type is what tells a reader how to cast it
    // back; the two must match. Each entity made here, the null one included, uses up one serial.
    Entity entity;
    entity.type = type;
    entity.value = record;
    entity.is_mutable = 0;
    entity.mark = 0;
    entity.depth = -1;
    entity.serial = entity_serial_counter++;
    return entity;
}

Entity report_invalid_token(const std::string& token) {
    UTIL::print_error(UTIL::concat(TEXT::invalid_value_token, token, "'"));
    return null_parameter_entity();
}

// Gives back a position and not a pointer, because positions stay valid while set.values grows.
std::int32_t append_value(ParameterSet& set, Entity entity) {
    set.values.push_back(entity);
    return static_cast<std::int32_t>(set.values.size() - 1);
}

// First piece of `text` split at `delimiter` (empty pieces dropped), or "" when none.
std::string first_piece(const std::string& text, char delimiter) {
    // Because empty pieces are dropped, a leading delimiter is skipped: ",5" split at ',' gives
    // "5", not "".
    std::vector<std::string> pieces = UTIL::split_nonempty(text, delimiter);
    return pieces.empty() ? std::string() : std::move(pieces.front());
}

}  // namespace

Entity null_parameter_entity() {
    Entity entity = parameter_entity(ET::UNDEFINED, nullptr);
    entity.is_mutable = 1;
    return entity;
}

// Each case rejects a bad token before it touches a store, so a refused token leaves no record
// behind. The entity keeps the address of the store's last element, so a store must not move its
// elements when later values are appended.
Entity parse_parameter_value_token(ParameterSet& set, ET type, const std::string& token) {
    switch (type) {
        case ET::INT: {
            const auto value = NUMBER::to_int32(token);
            if (!value) return report_invalid_token(token);
            set.int_store.push_back(INT{*value, 0});
            return parameter_entity(type, &set.int_store.back());
        }
        case ET::DBL: {
            const auto value = NUMBER::to_double(token);
            if (!value) return report_invalid_token(token);
            set.double_store.push_back(DBL{*value, 0});
            return parameter_entity(type, &set.double_store.back());
        }
        case ET::LNG: {
            const auto value = NUMBER::to_int64(token);  // stops before a final 'L'
            if (!value) return report_invalid_token(token);
            set.long_store.push_back(LNG{*value, 0});
            return parameter_entity(type, &set.long_store.back());
        }
        case ET::BLN: {
            // The first character alone decides: "true", "T" and "1" give 1, while any other
            // non-empty token, such as "yes", gives 0 without a message.
            if (token.empty()) return report_invalid_token(token);
            const char first = token[0];
            set.bool_store.push_back(BLN{static_cast<std::uint8_t>(first == 'T' || first == 't' || first == '1'), 0});
            return parameter_entity(type, &set.bool_store.back());
        }
        case ET::CHR: {
            // Quote, character, quote is the shortest form, so the two-character '' is refused.
            if (token.size() < 3) return report_invalid_token(token);
            // '\n' is four characters: the character after the backslash, taken literally.
            const char value = token.size() == 4 ? token[2] : token[1];
            set.char_store.push_back(CHR{value, 0});
            return parameter_entity(type, &set.char_store.back());
        }
        case ET::STR: {
            // Two quotes with nothing between them are a valid empty string. An empty token has to
            // stop here, since substr(1, ...) on an empty view throws.
            if (token.size() < 2) return report_invalid_token(token);
            const std::string_view body = std::string_view(token).substr(1, token.size() - 2);
            std::string text;
            text.reserve(body.size());
            for (std::size_t i = 0; i < body.size(); ++i) {
                // Only the backslash is dropped; the quote is appended on the next turn. The body
                // a\"b\n becomes a"b\n, because a backslash before any other character stays.
                const bool escapes_quote =
                    body[i] == '\\' && i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\'');
                if (!escapes_quote) text += body[i];
            }
            ParameterSet::store_string(set, text);
            return parameter_entity(type, &set.string_store.back());
        }
        default:
            return report_invalid_token(token);
    }
}

void init_parameter_set(ParameterSet& set, const std::string& script) {
    // collect_parameters appends to what is there, so without this step the parameters of an
    // earlier script would remain.
    ParameterSet::destroy(set);
    collect_parameters(set, script);
}

void init_parameter(Parameter& parameter, ParameterSet& set, const std::string& statement) {
    parameter.source.clear();
    parameter.name.clear();
    parameter.text1.clear();
    parameter.text2.clear();
    parameter.text3.clear();
    parameter.type = ET::UNDEFINED;
    parameter.value_index = -1;
    parameter.value_copy_index = -1;
    parameter.item1_index = -1;
    parameter.item2_index = -1;
    parse_parameter_definition(parameter, set, statement);
}

void collect_parameters(ParameterSet& set, const std::string& script) {
    set.source = script;
    // With auto_return on, a lone statement without '=' gets "return " in front: "INT n(5)" on its
    // own no longer opens with a type name and is skipped, while a lone "INT n = 5" is kept.
    // validate_script splits with the same setting, so both see the same statements.
    for (const std::string& statement : split_statements(script, true)) {
        if (!is_parameter_definition(statement)) continue;
        set.parameters.emplace_back();
        // The reference into set.parameters is in use during the whole parse, so nothing called
        // from here may append to that list.
        init_parameter(set.parameters.back(), set, statement);
    }
}

void parse_parameter_definition(Parameter& p, ParameterSet& set, const std::string& statement) {
    p.source = statement;
    p.type = static_cast<ET>(type_code_from_keyword(first_piece(statement, ' ')));

    const std::size_t name_end = statement.find_first_of("(=");
    // Trimming comes before the search for the last blank: "INT count = 5" is cut to "INT count ",
    // whose trailing blank would otherwise leave the name empty.
    const std::string head = UTIL::trim(std::string_view(statement).substr(0, name_end));
    const std::size_t blank = head.rfind(' ');
    p.name = blank == std::string::npos ? head : head.substr(blank + 1);

    p.value_index = append_value(set, parse_parameter_value(set, p.type, statement));
    // The token is parsed a second time so that the copy gets its own record and serial; a change
    // to one record does not reach the other.
    p.value_copy_index = append_value(set, parse_parameter_value(set, p.type, statement));
    const auto code = static_cast<std::uint32_t>(p.type);
    if (is_text_type(p.type)) {
        // Null entities fill the two item positions, so a parameter of either branch appends
        // exactly four entities to set.values.
        p.item1_index = append_value(set, null_parameter_entity());
        p.item2_index = append_value(set, null_parameter_entity());
        p.text1 = parameter_list_item(code, statement, 1, 2);
        p.text2.clear();
        p.text3 = parameter_list_item(code, statement, 2, 3);
    } else {
        // For "DBL size(2.5, 0.5, 10.0, 'Size')" the items become 0.5 and 10.0 and text1 becomes
        // "Size"; text2 and text3 stay empty because the list has just four items.
        p.item1_index = append_value(set, parse_parameter_item_value(set, p.type, statement, 1));
        p.item2_index = append_value(set, parse_parameter_item_value(set, p.type, statement, 2));
        p.text1 = parameter_list_item(code, statement, 3, 4);
        p.text2 = parameter_list_item(code, statement, 4, 5);
        p.text3 = parameter_list_item(code, statement, 5, 6);
    }
}

Entity parse_parameter_value(ParameterSet& set, ET type, const std::string& statement) {
    const ParameterValueForm form = parameter_value_form(statement);
    if (form == ParameterValueForm::EQUALS)
        return parse_parameter_value_token(set, type,
                                           UTIL::trim(std::string_view(statement).substr(statement.find('=') + 1)));
    // Other types in the list form fall through to the null entity silently, whereas in the '='
    // form they reach the token parser and are reported.
    if (form == ParameterValueForm::PARENTHESES && is_value_type(type)) {
        const std::vector<std::string> pieces = UTIL::split_nonempty(statement, '(');
        const std::string inside = pieces.size() > 1 ? pieces[1] : std::string();
        // Cut at ')' and then at ',', the text "2.5, 0.5, 10.0, 'Size')" gives "2.5". Quotes stay
        // on the token, as the CHR and STR cases expect them.
        const std::string token = UTIL::trim(first_piece(first_piece(inside, ')'), ','));
        return parse_parameter_value_token(set, type, token);
    }
    return null_parameter_entity();
}

Entity parse_parameter_item_value(ParameterSet& set, ET type, const std::string& statement, int item) {
    if (parameter_value_form(statement) == ParameterValueForm::EQUALS) return null_parameter_entity();
    // Items 1 and 2 count only when the list has at least three items: "INT n(5, 1)" yields the
    // null entity for both, "INT n(5, 1, 10)" yields 1 and 10.
    const std::string text = parameter_list_item(static_cast<std::uint32_t>(type), statement, item, 3);
    // An absent item is allowed, so it must not reach the token parser, which would report it as
    // invalid.
    if (text.empty()) return null_parameter_entity();
    return parse_parameter_value_token(set, type, text);
}

}  // namespace PARSE

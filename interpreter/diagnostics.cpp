/*
 * Builds one line of error text from fixed phrases, a keyword's display name and a rendering of
 * the call, and hands it to UTIL::print_error. The three list renderers share one join and differ
 * only in how a single entity is written, while name_at turns type, axis and angle codes into
 * words. Reporters that print the word with its argument list go through call_text, so that part
 * has the same shape in each line. Nothing is kept between calls, and the frame pointer is
 * accepted but never read.
 */
#include "interpreter/diagnostics.h"

#include <string>

#include "core/entity.h"
#include "core/util.h"
#include "interpreter/interpreter_texts.h"
#include "vocabulary/entity_types.h"
#include "vocabulary/keyword_tables.h"
#include "vocabulary/specifiers.h"

namespace CORE {

namespace T = INTERP_TEXT;

namespace {

// Entry `code` of a name table; "UNKNOWN" for a code outside it, so a caller
// passing a bad code gets a readable line instead of a read past the table.
template <typename Table>
std::string name_at(const Table& table, long long code) {
    // A table of n names accepts the codes 0 to n-1: with five entries, 4 gives the last name,
    // while 5 and -1 both give the unknown word. The sign is tested before the cast, so the size
    // comparison is made between unsigned values only.
    if (code < 0 || static_cast<unsigned long long>(code) >= table.size()) return std::string(T::unknown_keyword);
    return std::string(table[static_cast<std::size_t>(code)]);
}

std::string type_name(ET code) { return name_at(entity_type_names, static_cast<long long>(code)); }

// Reads e->type without a test, so the pointer must not be null. The renderers below meet this
// because join filters null entries out before calling them.
std::string short_type_name(const Entity* e) {
    return name_at(entity_type_short_names, static_cast<long long>(e->type));
}

// `render` is called for non-null entries only and gets the entity by reference. A null entry is
// written as the null word, so the positions of the other arguments stay readable. An empty list
// gives an empty string, and there is no blank after a comma.
template <typename Render>
std::string join(const ArgumentList& args, Render render) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ',';
        if (args[i] == nullptr) {
            out += T::null_word;
        } else {
            out += render(*args[i]);
        }
    }
    return out;
}

// An empty list still yields the parentheses, so a call without arguments reads as W().
std::string call_text(const std::string& word, const std::string& list) { return UTIL::concat(word, "(", list, ")"); }

}  // namespace

std::string argument_type_list(const ArgumentList& args) {
    return join(args, [](const Entity& e) { return short_type_name(&e); });
}

std::string argument_value_list(const ArgumentList& args) {
    return join(args, [](const Entity& e) { return CORE::entity_to_text(e); });
}

// Writes each entry as short type, colon, value. A null entry has neither and stays the bare null
// word, because join deals with it before this renderer runs.
std::string argument_typed_value_list(const ArgumentList& args) {
    return join(args, [](const Entity& e) { return UTIL::concat(short_type_name(&e), ":", CORE::entity_to_text(e)); });
}

// The line grows in two parts: the accepted signatures, then what was supplied, first as types and
// then as the call itself. With an empty signature list the loop adds nothing and the supplied
// part follows the opening phrase directly.
void report_invalid_arguments(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                              const std::vector<std::string>& signatures) {
    std::string text =
        UTIL::concat(T::invalid_arguments, KW::keyword_display_name(keyword_id), T::invalid_arguments_mid);
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        // The separator goes before each signature but the first, so two signatures get one
        // separator and a single one gets none.
        if (i > 0) text += T::signature_separator;
        text += UTIL::concat("(", signatures[i], ")");
    }
    // Plain values are enough inside the call text here, since the types have just been listed on
    // their own.
    text += UTIL::concat(T::supplied_open, argument_type_list(args), ")", T::arrow,
                         call_text(word, argument_value_list(args)));
    UTIL::print_error(text);
}

void report_empty_input_target(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                               ET target_type) {
    UTIL::print_error(UTIL::concat(T::empty_input_target, KW::keyword_display_name(keyword_id), T::pre_invocation,
                                   type_name(target_type), ".", call_text(word, argument_typed_value_list(args))));
}

void report_invalid_axis_specifier(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                                   int axis_code, ET target_type) {
    // Code 0 is taken out before the table lookup and printed as the empty-axis word; without this
    // test it would print entry 0 of the table. Any other code that the table does not hold comes
    // out as the unknown word through name_at.
    const std::string axis = axis_code == 0 ? std::string(T::empty_axis) : name_at(axis_specifier_names, axis_code);
    UTIL::print_error(UTIL::concat(T::invalid_axis_specifier, KW::keyword_display_name(keyword_id), T::operation_on,
                                   type_name(target_type), T::type_entity_arrow,
                                   call_text(word, argument_typed_value_list(args)), T::arrow, axis));
}

// `expected_counts` is printed as given, so the caller formats the list of accepted counts; only
// the supplied count is turned into text here.
void report_cardinality_issue(const DTS*, KeywordId keyword_id, int supplied_count,
                              const std::string& expected_counts) {
    UTIL::print_error(UTIL::concat(T::cardinality_issue, KW::keyword_display_name(keyword_id), T::overload_expected,
                                   expected_counts, T::close_supplied, std::to_string(supplied_count)));
}

void report_unimplemented_feature(const DTS*, KeywordId, const std::string&, const ArgumentList&,
                                  const std::string& feature) {
    UTIL::print_error(UTIL::concat(T::unimplemented_feature, feature));
}

// The type opens the line, so the arguments are rendered as values without their types.
void report_unsupported_type(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args,
                             ET type) {
    UTIL::print_error(UTIL::concat(type_name(type), T::does_not_support, KW::keyword_display_name(keyword_id),
                                   T::operation_arrow, call_text(word, argument_value_list(args))));
}

// The flag states what the operation required, and the supplied state is derived as its opposite:
// true prints cyclic as expected and open as supplied. The line cannot express that both agree, so
// call this only once the mismatch is established.
void report_invalid_cyclicity(const DTS*, KeywordId keyword_id, const std::string&, const ArgumentList&,
                              bool expected_closed) {
    const std::string_view expected = expected_closed ? T::cyclic_word : T::open_word;
    const std::string_view supplied = expected_closed ? T::open_word : T::cyclic_word;
    UTIL::print_error(UTIL::concat(T::invalid_cyclicity, KW::keyword_display_name(keyword_id), T::operation_expected,
                                   expected, T::close_supplied_open, supplied, ")"));
}

void report_empty_result(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args) {
    UTIL::print_error(UTIL::concat(T::empty_result, KW::keyword_display_name(keyword_id), T::post_invocation,
                                   call_text(word, argument_typed_value_list(args))));
}

// Prints the lower bound only; the number of vertices that was found is not part of the line.
void report_insufficient_vertices(const DTS*, KeywordId keyword_id, const std::string&, const ArgumentList&,
                                  int minimum_count) {
    UTIL::print_error(UTIL::concat(T::insufficient_vertices, KW::keyword_display_name(keyword_id), T::at_least_open,
                                   std::to_string(minimum_count), ")"));
}

// Code 0 has no special case here, unlike in the axis reporter: it is looked up in the table like
// any other code. The word is printed between quotes and without its arguments.
void report_invalid_angle_specifier(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList&,
                                    int angle_code, ET target_type) {
    UTIL::print_error(UTIL::concat(T::invalid_angle_specifier, KW::keyword_display_name(keyword_id), T::operation_on,
                                   type_name(target_type), T::type_entity_arrow_quote, word, T::quote_arrow,
                                   name_at(angle_specifier_names, angle_code)));
}

void report_incompatible_types(const DTS*, KeywordId keyword_id, unsigned operand_count) {
    // The table is indexed by the operand count itself, so its entry 0 stands for zero operands. A
    // count past its end falls back to digits and a suffix: with four entries, 3 reads the last
    // word and 4 prints "4" followed by the suffix.
    const std::string arity = operand_count < T::arity_words.size()
                                  ? std::string(T::arity_words[operand_count])
                                  : UTIL::concat(std::to_string(operand_count), T::operand_suffix);
    UTIL::print_error(
        UTIL::concat(T::incompatible_types, KW::keyword_display_name(keyword_id), " ", arity, T::argument_mismatch));
}

void report_empty_primitive(const DTS*, KeywordId keyword_id, const std::string& word, const ArgumentList& args) {
    UTIL::print_error(UTIL::concat(T::empty_primitive, KW::keyword_display_name(keyword_id), T::post_invocation,
                                   call_text(word, argument_typed_value_list(args))));
}

}  // namespace CORE

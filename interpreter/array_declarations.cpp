/*
 * Turns declaration and literal texts into new array entities and reads the index texts that
 * declarations and indexed assignments share. A declaration splits its text at the brackets, reads
 * each rank as an integer and checks it against the limits of its form before asking for storage.
 * A declaration it rejects prints a message and yields null.
 */
#include "interpreter/array_declarations.h"

#include <charconv>
#include <cstdio>

#include "core/util.h"
#include "frontend/literal_tokens.h"
#include "frontend/parameter_definitions.h"
#include "interpreter/array_texts.h"
#include "interpreter/expressions.h"
#include "interpreter/typesafe_blocks.h"

namespace CORE {

namespace T = ARRAY_TEXT;

namespace {

// A sign counts only in front of at least one more character: "+5" and "-5" pass, while "+" and
// "5-" do not and are left to the expression rules.
bool is_signed_digits(const std::string& text) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (i == 0 && text.size() >= 2 && (c == '+' || c == '-')) continue;
        return false;
    }
    return true;
}

}  // namespace

void write_console_line(const std::string& line) { UTIL::print_line(line); }

std::optional<std::int32_t> read_index_text(DTS* frame, const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (is_signed_digits(text)) {
        // std::from_chars accepts a leading minus but no plus, so the plus is stepped over.
        const char* first = text.data() + (text[0] == '+' ? 1 : 0);
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
        // Digits beyond 32 bits are no valid index.
        if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
    // Constant expressions are computed without the frame; only what remains goes through the
    // general evaluator, and there a result that is not an INT gives no index.
    if (PARSE::is_int_expression(text)) return PARSE::evaluate_int_expression(text);
    const Entity* value = evaluate_expression(frame, text);
    if (const INT* i = int_value(value)) return i->value;
    return std::nullopt;
}

std::optional<std::vector<std::int32_t>> read_indices(DTS* frame, const std::vector<std::string>& texts) {
    std::vector<std::int32_t> indices;
    indices.reserve(texts.size());
    for (const std::string& text : texts) {
        const std::optional<std::int32_t> index = read_index_text(frame, UTIL::trim(text));
        // Returning at once means the texts after a bad index are not evaluated.
        if (!index || *index < 0) return std::nullopt;
        indices.push_back(*index);
    }
    return indices;
}

// The cast requires the codes from type_code_from_keyword to equal the numeric values of ET, so
// the two must change together.
ET typesafe_element_type(const std::string& text) {
    return static_cast<ET>(PARSE::type_code_from_keyword(PARSE::text_before_bracket(text)));
}

Entity* declare_generic_array(DTS* frame, const std::string& text) {
    const std::vector<std::string> texts = PARSE::split_array_accessors(text);
    if (texts.empty()) {
        UTIL::print_error(UTIL::concat(T::generic_no_rank, text, T::returning_null));
        return nullptr;
    }
    // A single rank may be 0, which makes an empty array; otherwise the n slots start as null
    // pointers. The upper limit is tested before the vector is allocated.
    if (texts.size() == 1) {
        const std::optional<std::int32_t> n = read_index_text(frame, UTIL::trim(texts[0]));
        if (!n || *n < 0) {
            UTIL::print_error(UTIL::concat(T::generic_bad_rank, text, T::returning_null));
            return nullptr;
        }
        if (*n > max_script_array_elements) {
            UTIL::print_error(UTIL::concat(T::generic_bad_multirank, text, T::returning_null));
            return nullptr;
        }
        return wrap_array(frame, make_generic_array(frame, std::vector<Entity*>(static_cast<std::size_t>(*n))));
    }
    std::vector<std::int32_t> dimensions;
    bool valid = true;
    for (const std::string& index_text : texts) {
        const std::optional<std::int32_t> d = read_index_text(frame, UTIL::trim(index_text));
        // A 0 may stand only last.
        if (!d || *d < 0 || (!dimensions.empty() && dimensions.back() == 0)) {
            valid = false;
            break;
        }
        dimensions.push_back(*d);
    }
    Entity* result = nullptr;
    // A null result from the builder and a bad rank share the message below. "[2][0]" passes the
    // loop, while "[0][2]" stops at the second rank because the one before it is 0.
    if (valid) result = make_nested_null_array(frame, dimensions);
    if (result == nullptr) {
        UTIL::print_error(UTIL::concat(T::generic_bad_multirank, text, T::returning_null));
    }
    return result;
}

// The elements may have different types, since the resulting array is generic and no type is
// compared here.
Entity* evaluate_array_literal(DTS* frame, const std::string& text) {
    const std::vector<Entity*> elements = evaluate_arguments(frame, PARSE::split_entity_list(text, '{', '}'));
    return wrap_array(frame, make_generic_array(frame, elements));
}

Entity* declare_typesafe_array(DTS* frame, const std::string& text) {
    const ET type = typesafe_element_type(text);
    const std::vector<std::string> texts = PARSE::split_array_accessors(text);
    if (texts.empty()) {
        // Without a rank the line is written directly, so the error prefix is added by hand here;
        // the other refusals go through print_error.
        write_console_line(UTIL::concat(T::direct_error_prefix, T::typesafe_bad_rank, text, T::returning_null));
        return nullptr;
    }
    if (texts.size() == 1) {
        const std::optional<std::int32_t> n = read_index_text(frame, UTIL::trim(texts[0]));
        // Unlike the generic form, a typesafe array refuses a rank of 0, and the same minimum of 1
        // holds for each rank of the multi-dimensional form.
        if (!n || *n <= 0) {
            UTIL::print_error(UTIL::concat(T::typesafe_bad_rank, text, T::returning_null));
            return nullptr;
        }
        if (*n > max_script_array_elements) {
            UTIL::print_error(UTIL::concat(T::typesafe_bad_multirank, text, T::returning_null));
            return nullptr;
        }
        ARY* array = make_zeroed_array(frame, type, *n);
        if (array == nullptr) {
            UTIL::print_error(UTIL::concat(T::typesafe_empty_block, text, T::returning_null));
            return nullptr;
        }
        return wrap_array(frame, array);
    }
    std::vector<std::int32_t> dimensions;
    for (const std::string& index_text : texts) {
        const std::optional<std::int32_t> d = read_index_text(frame, UTIL::trim(index_text));
        if (!d || *d < 1) {
            UTIL::print_error(UTIL::concat(T::typesafe_bad_multirank, text, T::returning_null));
            return nullptr;
        }
        dimensions.push_back(*d);
    }
    // Ranks that each fit 32 bits can still multiply to far more: 65536 by 65536 is 4294967296
    // elements. A negative product marks a refused size and must be caught before the block is
    // requested.
    if (capped_extent_product(dimensions) < 0) {
        UTIL::print_error(UTIL::concat(T::typesafe_bad_multirank, text, T::returning_null));
        return nullptr;
    }
    return make_multidim_array_entity(frame, type, dimensions);
}

}  // namespace CORE

/*
 * Turns the text of a typed array list into an array entity. The text is split into elements and
 * each is tested as a literal of the element type; if all pass, nothing is evaluated. Otherwise
 * the remaining elements are evaluated once, from left to right, and the list becomes either a
 * flat array of literals and single values or, when every element is an array, a stack of rows
 * with one more dimension. On each way the values gather in the one vector of Values that fits the
 * type, and make_block copies them into the array. Refused lists print an error line and give
 * null.
 */
#include "interpreter/typesafe_instantiation.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/util.h"
#include "frontend/literal_tokens.h"
#include "interpreter/array_declarations.h"
#include "interpreter/array_texts.h"
#include "interpreter/expressions.h"
#include "interpreter/typesafe_blocks.h"

namespace CORE {

namespace T = ARRAY_TEXT;

// Only widening is accepted: INT fits LNG and DBL, LNG fits DBL, and nothing narrows. add_value
// dereferences the accessor for each pair let through here, so a new pair needs a conversion there
// too.
bool value_type_fits(ET element, ET value) {
    switch (element) {
        case ET::INT:
            return value == ET::INT;
        case ET::DBL:
            return value == ET::INT || value == ET::DBL || value == ET::LNG;
        case ET::LNG:
            return value == ET::INT || value == ET::LNG;
        case ET::BLN:
        case ET::CHR:
        case ET::STR:
            return value == element;
        default:
            return false;
    }
}

namespace {

// Whether the text is a non-empty run of allowed characters, with a sign permitted only in front
// of at least one more character. "-12" passes; "-" and "1-2" do not.
bool signed_run(const std::string& text, bool (*allowed)(char)) {
    if (text.empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (allowed(c)) continue;
        if (i == 0 && text.size() >= 2 && (c == '+' || c == '-')) continue;
        return false;
    }
    return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The letters of "inf" and "nan" are left out, though std::from_chars would read both. A sign
// inside an exponent is not covered either, so "1e-5" is left to PARSE::is_double_expression.
bool is_double_char(char c) { return is_digit(c) || c == '.' || c == 'E' || c == 'e'; }

// Reads the whole text as a Number. `out` may be used only when the result is true: empty text,
// trailing characters and values outside the range of Number all give false. The '+' is skipped
// because std::from_chars does not accept it.
template <typename Number>
bool convert(const std::string& text, Number& out) {
    const char* first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc() && end == last;
}

// The conversion adds the range test: "2147483648" is all digits but does not fit 32 bits, so this
// gives false and is_literal goes on to try it as an expression.
bool is_int_digits(const std::string& text) {
    std::int32_t value = 0;
    return signed_run(text, &is_digit) && convert(text, value);
}

// The character test alone would let "1.2.3" through; the conversion stops at the second point and
// refuses it.
bool is_double_digits(const std::string& text) {
    double value = 0.0;
    return signed_run(text, &is_double_char) && convert(text, value);
}

// Decides whether an element can be read from its text without evaluate_expression. What is
// accepted here is what add_literal later has to convert, so the two must change together. Digits
// without a point count for DBL too: "5" in a double list is a literal.
bool is_literal(ET type, const std::string& text) {
    switch (type) {
        case ET::INT:
            return is_int_digits(text) || PARSE::is_int_expression(text);
        case ET::DBL:
            return is_double_digits(text) || PARSE::is_double_expression(text);
        case ET::LNG:
            return PARSE::is_long_literal(text) || PARSE::is_long_expression(text);
        case ET::BLN:
            return PARSE::is_boolean_literal(text);
        case ET::CHR:
            // One character between single quotes, or a backslash and one character between them.
            return (text.size() == 3 && text[0] == '\'' && text[2] == '\'') ||
                   (text.size() == 4 && text[0] == '\'' && text[1] == '\\' && text[3] == '\'');
        case ET::STR: {
            // Blanks outside the quotes are tolerated here, and string_literal trims them again
            // before it cuts the quotes.
            const std::string t = UTIL::trim(text);
            return t.size() >= 2 && t.front() == '"' && t.back() == '"';
        }
        default:
            return false;
    }
}

// Follows the order of is_literal: plain digits first, then the expression evaluator. It expects
// text that is_literal accepted for INT, since there is no failure result. The text is converted a
// second time because is_int_digits keeps its value to itself.
std::int32_t int_literal(const std::string& text) {
    std::int32_t value = 0;
    if (is_int_digits(text) && convert(text, value)) return value;
    return PARSE::evaluate_int_expression(text);
}

// Works like int_literal, with the same precondition for DBL.
double double_literal(const std::string& text) {
    double value = 0.0;
    if (is_double_digits(text) && convert(text, value)) return value;
    return PARSE::evaluate_double_expression(text);
}

std::int64_t long_literal(const std::string& text) {
    if (PARSE::is_long_literal(text)) {
        std::string digits = text;
        // convert insists on consuming the whole text, so the suffix has to go first: "42L"
        // becomes "42" and gives 42.
        if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
        std::int64_t value = 0;
        // Digits beyond 64 bits read as 0 rather than stopping the run.
        if (convert(digits, value)) return value;
        return 0;
    }
    return PARSE::evaluate_long_expression(text);
}

// Ignores case and outer blanks. Any other text reads as false, so the caller must already know
// that it is a boolean literal.
bool bool_literal(const std::string& text) { return UTIL::trim(UTIL::to_upper(text)) == "TRUE"; }

char char_literal(const std::string& text) {
    const std::string inner = PARSE::strip_quotes(text);
    // An empty inner text gives NUL, so that inner[0] is not taken for a character of the literal.
    return inner.empty() ? '\0' : inner[0];
}

// Removes one outer pair of quotes and keeps the rest as written, including blanks inside the
// quotes. The size test leaves a lone quotation mark uncut, and text without quotes comes back
// trimmed.
std::string string_literal(const std::string& text) {
    const std::string t = UTIL::trim(text);
    auto quote = [](char c) { return c == '"' || c == '\''; };
    if (t.size() >= 2 && quote(t.front()) && quote(t.back())) return t.substr(1, t.size() - 2);
    return t;
}

// One element's value in the block's type: the literal's value, or the
// evaluated entity's value converted.
struct Values {
    // Only the vector of the list's element type is filled; the others stay empty. The same type
    // therefore has to be passed to the adding, counting and block-making functions.
    std::vector<std::int32_t> ints;
    std::vector<double> doubles;
    std::vector<std::int64_t> longs;
    std::vector<bool> bools;
    std::vector<char> chars;
    std::vector<std::string> strings;
};

// Appends exactly one value for each of the six types, so the order of the calls becomes the order
// of the array. The text must have passed is_literal for the same type.
void add_literal(Values& values, ET type, const std::string& text) {
    switch (type) {
        case ET::INT:
            values.ints.push_back(int_literal(text));
            break;
        case ET::DBL:
            values.doubles.push_back(double_literal(text));
            break;
        case ET::LNG:
            values.longs.push_back(long_literal(text));
            break;
        case ET::BLN:
            values.bools.push_back(bool_literal(text));
            break;
        case ET::CHR:
            values.chars.push_back(char_literal(text));
            break;
        case ET::STR:
            values.strings.push_back(string_literal(text));
            break;
        default:
            break;
    }
}

// Appends the value of an evaluated entity. The entity must be non-null and accepted by
// value_type_fits for this type, because the accessor results are dereferenced.
void add_value(Values& values, ET type, const Entity* entity) {
    switch (type) {
        case ET::INT:
            values.ints.push_back(int_value(entity)->value);
            break;
        case ET::DBL:
            // The accessors give null for an entity of another type, so they serve as the type
            // test. Once INT and LNG are ruled out, only DBL remains among the accepted types. An
            // INT of 3 is stored as 3.0, and a LNG beyond 2^53 may be rounded.
            if (const INT* i = int_value(entity))
                values.doubles.push_back(static_cast<double>(i->value));
            else if (const LNG* l = long_value(entity))
                values.doubles.push_back(static_cast<double>(l->value));
            else
                values.doubles.push_back(double_value(entity)->value);
            break;
        case ET::LNG:
            if (const INT* i = int_value(entity))
                values.longs.push_back(i->value);
            else
                values.longs.push_back(long_value(entity)->value);
            break;
        case ET::BLN:
            values.bools.push_back(bool_value(entity)->value != 0);
            break;
        case ET::CHR:
            values.chars.push_back(char_value(entity)->value);
            break;
        case ET::STR:
            values.strings.push_back(string_value(entity)->value);
            break;
        default:
            break;
    }
}

// Called once per row on the same Values, so the rows follow one another in the vector. from_rows
// checks the size of each row beforehand and the sum afterwards.
void flatten_into(Values& values, ET type, const ARY& row) {
    switch (type) {
        case ET::INT:
            ARY::flatten_ints(row, values.ints);
            break;
        case ET::DBL:
            ARY::flatten_doubles(row, values.doubles);
            break;
        case ET::LNG:
            ARY::flatten_longs(row, values.longs);
            break;
        case ET::BLN:
            ARY::flatten_bools(row, values.bools);
            break;
        case ET::CHR:
            ARY::flatten_chars(row, values.chars);
            break;
        case ET::STR:
            ARY::flatten_strings(row, values.strings);
            break;
        default:
            break;
    }
}

// An unsupported type counts as 0.
std::size_t value_count(const Values& values, ET type) {
    switch (type) {
        case ET::INT:
            return values.ints.size();
        case ET::DBL:
            return values.doubles.size();
        case ET::LNG:
            return values.longs.size();
        case ET::BLN:
            return values.bools.size();
        case ET::CHR:
            return values.chars.size();
        case ET::STR:
            return values.strings.size();
        default:
            return 0;
    }
}

// An empty dimension list asks for a flat array. Null stands for a refused block as well as for an
// unsupported type, and nothing is printed here.
ARY* make_block(DTS* frame, ET type, const Values& values, const std::vector<std::int32_t>& dimensions) {
    switch (type) {
        case ET::INT:
            return make_typesafe_int_array_from_vector(frame, values.ints, dimensions);
        case ET::DBL:
            return make_typesafe_double_array_from_vector(frame, values.doubles, dimensions);
        case ET::LNG:
            return make_typesafe_long_array_from_vector(frame, values.longs, dimensions);
        case ET::BLN:
            return make_typesafe_bool_array_from_vector(frame, values.bools, dimensions);
        case ET::CHR:
            return make_typesafe_char_array_from_vector(frame, values.chars, dimensions);
        case ET::STR:
            return make_typesafe_string_array_from_vector(frame, values.strings, dimensions);
        default:
            return nullptr;
    }
}

// The common end of the two flat ways, all literals or a mix with evaluated values. `text` is used
// only for the error line.
Entity* flat_result(DTS* frame, ET type, const Values& values, const std::string& text) {
    ARY* array = make_block(frame, type, values, {});
    if (array == nullptr) {
        report_block_failure(text);
        return nullptr;
    }
    return wrap_array(frame, array);
}

// Returns null so that a caller can report and leave in a single return statement.
Entity* fail(std::string_view head, const std::string& text, std::string_view tail) {
    UTIL::print_error(UTIL::concat(head, text, tail));
    return nullptr;
}

// Stage 3: every element is an array, one row of the result.
Entity* from_rows(DTS* frame, ET type, const std::vector<const ARY*>& rows, const std::string& text) {
    // -1 means that no row has been measured yet; the first row sets the length that the others
    // must have.
    std::int64_t length = -1;
    bool uniform = true;
    // Stays true while every row is without a dimension list and has an element type that fits.
    // Only then can the result's extents be written down without asking for the rows' shapes.
    bool plain = true;
    for (const ARY* row : rows) {
        // For a typed array with dimensions the length is its first extent, not its count: a row
        // of shape {2, 3} has length 2, although it holds 6 values.
        const std::int64_t l = row->typesafe != 0 && !row->dimensions.empty() ? row->dimensions.front() : row->count;
        if (length < 0) length = l;
        uniform = uniform && l == length;
        if (row->typesafe != 0 && !row->dimensions.empty()) plain = false;
        if (!value_type_fits(type, row->element_type)) plain = false;
    }
    // Empty rows are refused along with uneven ones, since their length is 0.
    if (!uniform || length < 1) return fail(T::invalid_elements, text, T::uniform_lengths);
    std::vector<std::int32_t> dimensions{static_cast<std::int32_t>(rows.size())};
    if (plain) {
        // Three plain rows of four values give {3, 4}.
        dimensions.push_back(static_cast<std::int32_t>(length));
    } else {
        // All rows are tested for convertible elements before any shape is compared, so a wrong
        // element type is reported ahead of a differing shape.
        for (const ARY* row : rows) {
            if (!ARY::elements_convertible_to(*row, type)) return fail(T::invalid_nested, text, T::nested_uniform);
        }
        const std::vector<std::int32_t> shape = ARY::shape(*rows.front());
        for (const ARY* row : rows) {
            if (ARY::shape(*row) != shape) return fail(T::invalid_nested_multidim, text, T::ranks_not_equivalent);
        }
        // The row count goes in front of the common shape: two rows of shape {2, 3} give {2, 2,
        // 3}, which is 12 values.
        dimensions.insert(dimensions.end(), shape.begin(), shape.end());
    }
    // The block size is bounded before any value is gathered.
    const std::int64_t total = capped_extent_product(dimensions);
    Values values;
    ARY* array = nullptr;
    // A total of -1 means that the extents exceed the cap, and then no row is walked. Each row is
    // held to the total on its own here; their sum is checked once the values are gathered.
    bool bounded = total >= 0;
    for (const ARY* row : rows) bounded = bounded && flat_size_within(*row, total);
    if (bounded) {
        for (const ARY* row : rows) flatten_into(values, type, *row);
        // The block is made from both the values and the extents, so their numbers have to agree
        // exactly.
        if (static_cast<std::int64_t>(value_count(values, type)) == total) {
            array = make_block(frame, type, values, dimensions);
        }
    }
    // Three causes end here with the same line: extents over the cap, a number of values that
    // differs from the extents, and a block that the maker refused.
    if (array == nullptr) {
        report_multidim_block_failure(frame, text);
        return nullptr;
    }
    return wrap_array(frame, array);
}

}  // namespace

// Tries the cheapest way first: literals alone, then literals mixed with evaluated values, then
// rows. The first two give a flat array; only from_rows gives dimensions.
Entity* instantiate_typesafe_array(DTS* frame, const std::string& text) {
    const ET type = typesafe_element_type(text);
    const std::vector<std::string> elements = PARSE::split_entity_list(text, '{', '}');
    const std::size_t n = elements.size();
    std::vector<bool> literal(n, false);
    bool empty_element = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (elements[i].empty()) {
            empty_element = true;
            break;
        }
        // The type is tested inside the loop, after the test for an empty element. A list without
        // elements is therefore reported as an invalid instantiation, not as an unsupported type.
        switch (type) {
            case ET::INT:
            case ET::DBL:
            case ET::LNG:
            case ET::BLN:
            case ET::CHR:
            case ET::STR:
                break;
            default:
                UTIL::print_error(T::unsupported_element_type);
                return nullptr;
        }
        literal[i] = is_literal(type, elements[i]);
    }
    // One empty element refuses the whole list before anything has been evaluated.
    if (n == 0 || empty_element) return fail(T::invalid_instantiation, text, T::returning_null);

    bool all_literal = true;
    for (std::size_t i = 0; i < n; ++i) all_literal = all_literal && literal[i];
    if (all_literal) {
        Values values;
        for (const std::string& element : elements) add_literal(values, type, element);
        return flat_result(frame, type, values, text);
    }

    // Positions of literals stay null. Keeping the results means that no expression runs twice,
    // although they are read again below.
    std::vector<Entity*> evaluated(n, nullptr);
    bool all_good = true;
    bool all_arrays = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (literal[i]) {
            // A single literal already rules out the rows, which need an array in every place.
            all_arrays = false;
            continue;
        }
        evaluated[i] = evaluate_expression(frame, elements[i]);
        const Entity* e = evaluated[i];
        // Literals leave all_good alone, as they fit by definition. An array entity never fits one
        // of the six types, and at least one element reaches this line, so all_good and all_arrays
        // cannot both end up true.
        all_good = all_good && e != nullptr && value_type_fits(type, e->type);
        all_arrays = all_arrays && array_value(e) != nullptr;
    }
    if (all_good) {
        Values values;
        // Literals and evaluated values are added in list order: an int list of 1 and a variable
        // holding 5 gives 1, 5.
        for (std::size_t i = 0; i < n; ++i) {
            if (literal[i])
                add_literal(values, type, elements[i]);
            else
                add_value(values, type, evaluated[i]);
        }
        return flat_result(frame, type, values, text);
    }
    // Neither way fits, for example when arrays and single values are mixed or an expression gave
    // null.
    if (!all_arrays) return fail(T::invalid_elements, text, T::expected_ary);
    std::vector<const ARY*> rows;
    rows.reserve(n);
    // all_arrays guarantees that there were no literals and that each pointer stored here is
    // non-null, which from_rows needs because it dereferences them all.
    for (const Entity* e : evaluated) rows.push_back(array_value(e));
    return from_rows(frame, type, rows, text);
}

}  // namespace CORE

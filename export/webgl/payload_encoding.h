// Payload forms of the viewer page: the mesh arrays travel as string literals
// passed to small decoder functions of the page. Small integers are written as
// digits of a 91-character alphabet (one digit each, or two digits low first),
// reals in [-1, 1] as two-digit quantised text, and everything else as base64
// of little-endian bytes. The encoders set a flag for every decoder whose call
// they write, so the page writer carries exactly the decoder texts it needs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EXPORT {

// The digit alphabet: a character's position is its digit value (0-90).
// It holds neither a double quote nor a backslash.
inline constexpr std::string_view k90_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ!$%^&*()-_=+[]{}:;/|,.?~@`# '";
static_assert(k90_alphabet.size() == 91);

// Decoders whose texts a page may need besides the ones always present.
// ORDER: the flags of webgl_decoder_flags.
enum DecoderFlag : std::size_t {
    FLAG_DCDA,
    FLAG_EDCDA,
    FLAG_K902UI8A,
    FLAG_K902UI16A,
    FLAG_RLSUI8,
    FLAG_RLSUI16,
    FLAG_K902ULF32A,
    FLAG_DTFUI16A,
    FLAG_KDCDA,
    FLAG_KEDCDA,
    FLAG_LITERALS,  // C, I, R and the constants n0, az, AZ, aZ of the literal compression
    DECODER_FLAG_COUNT
};

// Cleared by the page writer before a page's arrays are encoded, set by the
// encoders, read when the page's decoder texts are written. One page at a time.
extern std::array<std::uint8_t, DECODER_FLAG_COUNT> webgl_decoder_flags;

void clear_decoder_flags();
inline void set_decoder_flag(DecoderFlag flag) { webgl_decoder_flags[flag] = 1; }
inline bool decoder_flag(DecoderFlag flag) { return webgl_decoder_flags[flag] != 0; }

// The page statement "const K90M={'0':0,...};" mapping each digit character to
// its value (641 characters).
std::string k90_map_statement();

// Appends the two digits of value (0-8280): value mod 91, then value div 91.
void append_two_digits(std::string& out, std::uint32_t value);

// An index list written for a table of `table_size` entries.
struct IndexPayload {
    std::string_view decoder;  // "K902UI8A", "B642AB" or "K902UI16A"
    std::string text;          // the payload, not yet compressed
};

// The form follows the table size alone: 0-90 one digit, 91-256 base64 bytes,
// 257-8100 two digits, larger base64 of 16-bit little-endian values (tables
// above 65536 entries never reach here; their indices keep their low 16 bits).
// Sets K902UI8A or K902UI16A for the digit forms.
IndexPayload encode_index_payload(const std::vector<std::int32_t>& indices, std::int32_t table_size);

// Two digits per value: q = the integer part of (v + 1) * 4050. Values outside
// [-1, 1] are clamped to it and NaN is taken as 0, so every q lies in 0-8100.
std::string encode_quantised_values(const std::vector<double>& values);

// The single nearest to value (IEEE rounding to nearest; beyond the largest
// single, the infinity of its sign).
float to_single(double value);

// The base64 text of the values as IEEE singles (rounded to nearest), little-endian.
std::string encode_float_values(const std::vector<double>& values);

}  // namespace EXPORT

// position_code.h - the fixed prefix code for the upper six bits of a match position.
//
// The code lengths rise with the value (3 bits for 0 up to 8 bits for 48-63), and the
// codes are canonical: in increasing order of the value, each code is the previous one
// plus one unit of the previous code's length. The decoding tables map any next eight
// bits of the stream to the value whose code begins them, and that code's length. All
// four tables are generated here at compile time.
#pragma once

#include <array>
#include <cstdint>

namespace lzh {

namespace position_code_detail {

constexpr std::uint8_t code_length(unsigned high) {
  return high < 1 ? 3 : high < 4 ? 4 : high < 12 ? 5 : high < 24 ? 6 : high < 48 ? 7 : 8;
}

constexpr std::array<std::uint8_t, 64> make_lengths() {
  std::array<std::uint8_t, 64> lengths{};
  for (unsigned h = 0; h < 64; ++h) lengths[h] = code_length(h);
  return lengths;
}

constexpr std::array<std::uint8_t, 64> make_codes() {
  std::array<std::uint8_t, 64> codes{};
  unsigned code = 0;
  for (unsigned h = 0; h < 64; ++h) {
    codes[h] = static_cast<std::uint8_t>(code);
    code += 1u << (8 - code_length(h));
  }
  return codes;
}

struct DecodeTables {
  std::array<std::uint8_t, 256> high{};
  std::array<std::uint8_t, 256> length{};
};

constexpr DecodeTables make_decode_tables() {
  DecodeTables tables;
  const auto codes = make_codes();
  for (unsigned h = 0; h < 64; ++h) {
    const unsigned span = 1u << (8 - code_length(h));
    for (unsigned b = codes[h]; b < codes[h] + span; ++b) {
      tables.high[b] = static_cast<std::uint8_t>(h);
      tables.length[b] = code_length(h);
    }
  }
  return tables;
}

inline constexpr DecodeTables decode_tables = make_decode_tables();

}  // namespace position_code_detail

// Code length in bits (3 to 8) of each upper-six-bit value.
inline constexpr std::array<std::uint8_t, 64> pos_code_len = position_code_detail::make_lengths();
// The code of each value, left-aligned in a byte.
inline constexpr std::array<std::uint8_t, 64> pos_code_bits = position_code_detail::make_codes();
// For the next eight bits of the stream: the value whose code begins them, and its length.
inline constexpr std::array<std::uint8_t, 256> pos_decode_high = position_code_detail::decode_tables.high;
inline constexpr std::array<std::uint8_t, 256> pos_decode_len = position_code_detail::decode_tables.length;

// The 64 codes fill the byte space exactly: the code is complete.
static_assert(pos_code_bits[63] + (1u << (8 - pos_code_len[63])) == 256);

}  // namespace lzh

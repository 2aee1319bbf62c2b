// crc16.h - the running CRC-16 that guards the compressed bytes, and the two byte
// operations through which those bytes pass.
//
// The checksum is CRC-16 with polynomial 0x1021, most significant bit first, initial
// value 0, no reflection, no final XOR (its check value over "123456789" is 0x31C3).
// The table is generated here at compile time. A byte written is folded whether or not
// the sink took it; the end of the input is never folded.
#pragma once

#include <array>
#include <cstdint>

#include "byte_buffers.h"

namespace lzh {

constexpr std::array<std::uint16_t, 256> make_crc_table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned reg = i << 8;
    for (int step = 0; step < 8; ++step) reg = (reg & 0x8000) ? (reg << 1) ^ 0x1021 : reg << 1;
    table[i] = static_cast<std::uint16_t>(reg);
  }
  return table;
}

inline constexpr std::array<std::uint16_t, 256> crc_table = make_crc_table();

constexpr void crc_fold(std::uint16_t& crc, std::uint8_t byte) {
  crc = static_cast<std::uint16_t>((crc << 8) ^ crc_table[(crc >> 8) ^ byte]);
}

// Folds and writes the low 8 bits of `value`; the byte, or END_OF_STREAM when refused.
inline int crc_putc(std::uint16_t& crc, int value, BufferedSink& out) {
  const auto byte = static_cast<std::uint8_t>(value);
  crc_fold(crc, byte);
  return out.put(byte) ? byte : END_OF_STREAM;
}

// Reads and folds the next byte; END_OF_STREAM (not folded) at the end.
inline int crc_getc(std::uint16_t& crc, BufferedSource& in) {
  const int c = in.get();
  if (c != END_OF_STREAM) crc_fold(crc, static_cast<std::uint8_t>(c));
  return c;
}

}  // namespace lzh

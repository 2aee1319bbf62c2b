// huffman_coder.h - the bit stream of symbol and position codes, in both directions.
//
// Bits go most significant first. The writer emits each byte through crc_putc as soon
// as eight bits are waiting; a code of any length (even past 16 bits, which a very
// skewed tree can give) is appended whole, so the stream is just the codes one after
// another. The reader refills a byte at a time whenever eight bits or fewer wait, so it
// always holds 9 to 16 bits before it takes one: the bytes it takes (and folds into the
// CRC) are exactly those of that rule, one byte past the last code byte at the end of a
// stream. Past the end of the input it reads zero bits, and remembers that it did.
#pragma once

#include <cstdint>

#include "lzhpack/byte_buffers.h"
#include "lzhpack/crc16.h"
#include "lzhpack/huffman_model.h"
#include "lzhpack/position_code.h"

namespace lzh {

class HuffmanEncoder {
 public:
  HuffmanEncoder(HuffmanModel& model, std::uint16_t& crc, BufferedSink& out)
      : model_(model), crc_(crc), out_(out) {}

  // Appends the `length` (1 to 16) leading bits of the left-aligned `code`.
  void put_code(int length, std::uint16_t code) {
    put_bits(length, static_cast<std::uint32_t>(code) >> (16 - length));
  }
  // Writes the symbol's current code, then counts the symbol.
  void encode_char(int symbol) {
    // Walk up from the leaf: its own branch bit is sent last. The weights stay below
    // FREQ_LIMIT, which bounds the depth far below the 64 bits gathered here.
    const std::int16_t* const parent = model_.huff_parent.data();
    std::uint64_t code = 0;
    int length = 0;
    int k = parent[TREE_SIZE + symbol];
    do {
      code |= static_cast<std::uint64_t>(k & 1) << length;
      ++length;
      k = parent[k];
    } while (k != ROOT_NODE);
    if (length > 32) {
      put_bits(length - 32, static_cast<std::uint32_t>(code >> 32));
      length = 32;
    }
    put_bits(length, static_cast<std::uint32_t>(code));
    model_.huff_update(symbol);
  }
  // The prefix code of the upper six bits, then the six low bits as they are.
  void encode_position(unsigned position) {
    const unsigned high = (position >> 6) & 63;
    put_bits(pos_code_len[high] + 6, (static_cast<std::uint32_t>(pos_code_bits[high]) >>
                                      (8 - pos_code_len[high]) << 6) | (position & 0x3F));
  }
  // Writes the last, partly filled byte, if any.
  void encode_end() {
    if (out_bit_count_ != 0) emit(static_cast<std::uint8_t>(out_bit_buf_ << (8 - out_bit_count_)));
  }
  // A code byte has been refused.
  bool failed() const { return failed_; }

 private:
  // Appends the low `n` bits of `value` (n up to 32).
  void put_bits(int n, std::uint32_t value) {
    out_bit_buf_ = (out_bit_buf_ << n) | value;
    out_bit_count_ += n;
    while (out_bit_count_ >= 8) {
      out_bit_count_ -= 8;
      emit(static_cast<std::uint8_t>(out_bit_buf_ >> out_bit_count_));
    }
  }
  void emit(std::uint8_t byte) {
    if (crc_putc(crc_, byte, out_) == END_OF_STREAM) failed_ = true;
  }

  HuffmanModel& model_;
  std::uint16_t& crc_;
  BufferedSink& out_;
  std::uint64_t out_bit_buf_ = 0;  // waiting bits in the low out_bit_count_ bits
  int out_bit_count_ = 0;          // 0 to 7 between calls
  bool failed_ = false;
};

class HuffmanDecoder {
 public:
  HuffmanDecoder(HuffmanModel& model, std::uint16_t& crc, BufferedSource& in)
      : model_(model), crc_(crc), in_(in) {}

  int get_bit() {
    if (in_bit_count_ <= 8) refill();
    const int bit = static_cast<int>(in_bit_buf_ >> 15) & 1;
    in_bit_buf_ = static_cast<std::uint16_t>(in_bit_buf_ << 1);
    --in_bit_count_;
    return bit;
  }
  int get_byte() {
    if (in_bit_count_ <= 8) refill();
    const int byte = in_bit_buf_ >> 8;
    in_bit_buf_ = static_cast<std::uint16_t>(in_bit_buf_ << 8);
    in_bit_count_ -= 8;
    return byte;
  }
  // Walks down from the root bit by bit to a leaf, then counts the symbol.
  int decode_char() {
    const std::int16_t* const child = model_.huff_child.data();
    int k = child[ROOT_NODE];
    while (k < TREE_SIZE) k = child[k + get_bit()];
    const int symbol = k - TREE_SIZE;
    model_.huff_update(symbol);
    return symbol;
  }
  unsigned decode_position() {
    unsigned b = static_cast<unsigned>(get_byte());
    const unsigned high = pos_decode_high[b];
    // The eight bits held the prefix and the first 8 - n low bits; n - 2 more complete them.
    for (int n = pos_decode_len[b] - 2; n > 0; --n) b = ((b << 1) + static_cast<unsigned>(get_bit())) & 0xFFFF;
    return (high << 6) | (b & 0x3F);
  }
  // Some bit taken so far lay past the end of the input.
  bool used_past_end() const { return static_cast<std::uint64_t>(in_bit_count_) < zero_fill_bits_; }

 private:
  void refill() {
    while (in_bit_count_ <= 8) {
      int c = crc_getc(crc_, in_);
      if (c == END_OF_STREAM) {
        c = 0;
        zero_fill_bits_ += 8;
      }
      in_bit_buf_ = static_cast<std::uint16_t>(in_bit_buf_ | (c << (8 - in_bit_count_)));
      in_bit_count_ += 8;
    }
  }

  HuffmanModel& model_;
  std::uint16_t& crc_;
  BufferedSource& in_;
  std::uint16_t in_bit_buf_ = 0;  // waiting bits, left-aligned
  int in_bit_count_ = 0;          // 0 to 15 between calls
  std::uint64_t zero_fill_bits_ = 0;  // bits supplied past the end of the input
};

}  // namespace lzh

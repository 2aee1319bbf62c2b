// huffman_coder.h - the bit stream of symbol and position codes, in both directions.
//
// Bits go most significant first. The writer emits each byte through crc_putc as soon
// as eight bits are waiting; a code of any length (even past 16 bits, which a very
// skewed tree can give) is appended whole, so the stream is just the codes one after
// another.
//
// The bytes the reader folds into the CRC are fixed by the format: those of a reader
// that refills a byte at a time whenever eight bits or fewer wait, so that it holds 9
// to 16 bits before each call; at the end of an intact stream that is one byte past the
// last code byte. This reader refills in bigger steps (so that the walk down the tree
// needs no test per bit that follows the text) and works out afterwards which of the
// bytes it read that reader would have taken. Past the end of the input it reads zero
// bits, and remembers that it did.
#pragma once

#include <cstdint>

#include "assertions.h"
#include "byte_buffers.h"
#include "crc16.h"
#include "decode_table.h"
#include "huffman_model.h"
#include "position_code.h"

namespace lzh {

class HuffmanEncoder {
 public:
  HuffmanEncoder(HuffmanModel& model, std::uint16_t& crc, BufferedSink& out)
      : model_(model), crc_(crc), out_(out) {}

  // Writes the symbol's current code, then counts the symbol.
  //
  // The update is done on the way up, as decode_char does it on the way down: when no
  // node of the path weighs as much as the next one in the order (and no rebuild is
  // due), counting adds one to every node of the path and moves nothing. Otherwise the
  // model finishes the update from the deepest node that moves. (On text the walk
  // that both codes and counts is the faster; on random bytes, where nodes move at
  // almost every symbol, a walk for the code and then the plain update would be.)
  void encode_char(int symbol) {
    // Walk up from the leaf: its own branch bit is sent last. A code longer than 16 bits
    // (a very skewed tree) is written whole all the same.
    static_assert(HuffmanModel::LONGEST_CODE <= 32, "a code goes out in one put_bits");
    const std::int16_t* const parent = model_.huff_parent.data();
    std::uint16_t* const freq = model_.huff_freq.data();
    std::uint32_t code = 0;
    int length = 0;
    bool moves = freq[ROOT_NODE] == FREQ_LIMIT;
    const int leaf = parent[TREE_SIZE + symbol];
    int k = leaf;
    do {
      code |= static_cast<std::uint32_t>(k & 1) << length;
      ++length;
      moves |= freq[k] == freq[k + 1];  // k + 1 is not yet counted: it lies off the path or above
      ++freq[k];
      k = parent[k];
    } while (k != ROOT_NODE);
    put_bits(length, code);
    if (moves) [[unlikely]] {
      model_.finish_update(leaf);
    } else {
      ++freq[ROOT_NODE];
    }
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
    LZH_ASSERT(n >= 0 && n <= 32 && (n == 32 || (value >> n) == 0));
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
  // `crc` is the running CRC of what was read before the code (the length field). A
  // decoder made with keep_crc false leaves the CRC alone, and crc() means nothing.
  // The lookup table is storage that the owner lends, as it lends the model: were it a
  // member, its calls would take this object's address, and the bit buffer would go
  // through memory at every symbol instead of staying in registers.
  HuffmanDecoder(HuffmanModel& model, DecodeTable& table, std::uint16_t crc, BufferedSource& in,
                 bool keep_crc = true)
      : model_(model), table_(table), in_(in), keep_crc_(keep_crc), crc_start_(crc), crc_run_(crc) {}

  // Walks down from the root to a leaf, then counts the symbol.
  //
  // The first DecodeTable::BITS steps come from a table indexed by the next bits, which
  // is mended after every update that changes the nodes it was read from. Past the
  // table the walk goes on bit by bit.
  //
  // The update is done on the way down: as long as no node on the path weighs as much
  // as the node above it in the order, counting the symbol moves nothing and just adds
  // one to every node of the path, in any order. When some node does (or a rebuild is
  // due), those additions are taken back as far as needed and the update runs from
  // there up (HuffmanModel::finish_update). The path is not kept: the parent links lead
  // back up it.
  int decode_char() {
    static_assert(HuffmanModel::LONGEST_CODE <= 32);
    if (in_bit_count_ < 32) refill();
    if (model_.shape_changed) [[unlikely]] table_.build(model_);
    const std::int16_t* const child = model_.huff_child.data();
    std::uint16_t* const freq = model_.huff_freq.data();
    bool moves = freq[ROOT_NODE] == FREQ_LIMIT;
    const DecodeTable::Entry& entry = table_[static_cast<unsigned>(in_bit_buf_ >> (64 - DecodeTable::BITS))];
    const int steps = entry.steps;
    in_bit_buf_ <<= steps;
    in_bit_count_ -= steps;
    for (int depth = 0; depth < DecodeTable::BITS; ++depth) {
      std::uint16_t* const weight = freq + entry.node[depth];
      // The node after a path node is either off the path or its parent, which always
      // weighs more; a spare never weighs as much as the one after it.
      moves |= weight[0] == weight[1];
      ++weight[0];
    }
    int node = entry.last;
    for (;;) {
      const int k = child[node];
      if (k >= TREE_SIZE) {
        if (moves) [[unlikely]] {
          model_.finish_update(node);
          table_.repair(model_);
        } else {
          ++freq[ROOT_NODE];
        }
        return k - TREE_SIZE;
      }
      // No refill: a code is at most LONGEST_CODE bits and the call began with 32 or more.
      node = k + static_cast<int>(in_bit_buf_ >> 63);
      in_bit_buf_ <<= 1;
      --in_bit_count_;
      moves |= freq[node] == freq[node + 1];
      ++freq[node];
    }
  }
  // The prefix code (n bits) and the six low bits, taken at once: what get_byte and then
  // n - 2 calls of get_bit would take.
  unsigned decode_position() {
    if (in_bit_count_ < 14) refill();
    const auto b = static_cast<unsigned>(in_bit_buf_ >> 56);
    const int n = pos_decode_len[b] + 6;
    const auto code = static_cast<unsigned>(in_bit_buf_ >> (64 - n));
    in_bit_buf_ <<= n;
    in_bit_count_ -= n;
    return (static_cast<unsigned>(pos_decode_high[b]) << 6) | (code & 0x3F);
  }
  // Some bit taken so far lay past the end of the input.
  bool used_past_end() const { return zero_fill_bits_ > static_cast<std::uint64_t>(in_bit_count_); }

  // The bytes that hold the bits taken so far, the last one partly used.
  std::uint64_t code_bytes() const { return static_cast<std::uint64_t>(consumed() + 7) / 8; }

  // What a reader that refills a byte at a time, whenever 8 bits or fewer wait, would
  // have taken from the input by now (it holds 9 to 16 bits at the start of each call),
  // and the CRC over the length field and those bytes.
  std::uint64_t bytes_taken() const {
    // Every call takes its last bit by a call of that reader's own, so the latest one
    // began one bit before what has been consumed.
    const std::int64_t used = consumed();
    if (used == 0) return 0;
    const auto wanted = static_cast<std::uint64_t>((used - 1 + 9 + 7) / 8);
    return wanted < real_bytes_ ? wanted : real_bytes_;
  }
  std::uint16_t crc() const {
    const std::uint64_t taken = bytes_taken();
    return taken == 0 ? crc_start_ : crc_after_[(taken - 1) % CRC_HISTORY];
  }

 private:
  // This reader holds up to 64 bits; the CRC after each of the last bytes it read is
  // kept, so that the bytes it has read but the byte-at-a-time reader would not have
  // yet are left out of crc().
  static constexpr std::uint64_t CRC_HISTORY = 16;

  std::int64_t consumed() const {
    return static_cast<std::int64_t>(8 * (real_bytes_ + zero_fill_bits_ / 8)) - in_bit_count_;
  }
  // Counts a byte taken from the input, and folds it into the CRC, keeping the CRC after it.
  void note_read(std::uint8_t byte) {
    if (keep_crc_) {
      crc_fold(crc_run_, byte);
      crc_after_[real_bytes_ % CRC_HISTORY] = crc_run_;
    }
    ++real_bytes_;
  }
  void refill() {
    if (in_.waiting() >= 8) {
      // The whole bytes that fit, from one load of the next eight.
      const std::uint8_t* const next = in_.peek();
      const int count = (64 - in_bit_count_) / 8;
      std::uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = (word << 8) | next[i];  // one load and a byte swap
      word >>= in_bit_count_;
      const int filled = in_bit_count_ + 8 * count;
      if (filled < 64) word &= ~std::uint64_t{0} << (64 - filled);
      in_bit_buf_ |= word;
      in_bit_count_ = filled;
      for (int i = 0; i < count; ++i) note_read(next[i]);
      in_.skip(static_cast<std::size_t>(count));
      return;
    }
    while (in_bit_count_ <= 56) {
      int c = in_.get();
      if (c == END_OF_STREAM) {
        c = 0;
        zero_fill_bits_ += 8;
      } else {
        note_read(static_cast<std::uint8_t>(c));
      }
      in_bit_buf_ |= static_cast<std::uint64_t>(c) << (56 - in_bit_count_);
      in_bit_count_ += 8;
    }
  }

  HuffmanModel& model_;
  DecodeTable& table_;
  BufferedSource& in_;
  std::uint64_t in_bit_buf_ = 0;  // waiting bits, left-aligned
  int in_bit_count_ = 0;
  std::uint64_t real_bytes_ = 0;      // bytes read from the input
  std::uint64_t zero_fill_bits_ = 0;  // zero bits supplied past its end
  bool keep_crc_;
  std::uint16_t crc_start_;
  std::uint16_t crc_run_;
  std::uint16_t crc_after_[CRC_HISTORY] = {};
};

}  // namespace lzh

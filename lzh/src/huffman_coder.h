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

#include "byte_buffers.h"
#include "crc16.h"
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
  // additions are taken back and the update runs on the path walked. (On text the walk
  // that both codes and counts is the faster; on random bytes, where nodes move at
  // almost every symbol, a walk for the code and then the plain update would be.)
  void encode_char(int symbol) {
    // Walk up from the leaf: its own branch bit is sent last. The path is kept (filled
    // from the end, so that it runs from the root's child down) for the update.
    const std::int16_t* const parent = model_.huff_parent.data();
    std::uint16_t* const freq = model_.huff_freq.data();
    std::int16_t path[HuffmanModel::MAX_DEPTH];
    std::uint64_t code = 0;
    int length = 0;
    bool moves = freq[ROOT_NODE] == FREQ_LIMIT;
    int k = parent[TREE_SIZE + symbol];
    do {
      code |= static_cast<std::uint64_t>(k & 1) << (length & 63);
      ++length;
      path[HuffmanModel::MAX_DEPTH - length] = static_cast<std::int16_t>(k);
      moves |= freq[k] == freq[k + 1];  // k + 1 is not yet counted: it lies off the path or above
      ++freq[k];
      k = parent[k];
    } while (k != ROOT_NODE);
    const std::int16_t* const walked = path + HuffmanModel::MAX_DEPTH - length;
    if (length <= 32) {
      put_bits(length, static_cast<std::uint32_t>(code));
    } else {  // longer than 16 bits (a very skewed tree): written whole all the same
      for (int i = 0; i < length; ++i) put_bits(1, static_cast<std::uint32_t>(walked[i] & 1));
    }
    if (moves) [[unlikely]] {
      for (int i = 0; i < length; ++i) --freq[walked[i]];
      model_.huff_update_path(walked, length);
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
  HuffmanDecoder(HuffmanModel& model, std::uint16_t crc, BufferedSource& in, bool keep_crc = true)
      : model_(model), in_(in), keep_crc_(keep_crc), crc_start_(crc), crc_run_(crc) {}

  // Walks down from the root to a leaf, then counts the symbol.
  //
  // The first TABLE_BITS steps come from a table indexed by the next bits: it holds the
  // nodes those bits lead through, and stays valid until a move or rebuild changes the
  // children of a node it was read from (the model then says so). Past the table the
  // walk goes on bit by bit.
  //
  // The update is done on the way down: as long as no node on the path weighs as much
  // as the node above it in the order, counting the symbol moves nothing and just adds
  // one to every node of the path, in any order. When some node does (or a rebuild is
  // due), those additions are taken back as far as needed and the update runs from
  // there up. The path is not kept: the parent links lead back up it.
  int decode_char() {
    if (in_bit_count_ < 32) refill();
    if (model_.shape_changed) [[unlikely]] build_table();
    const std::int16_t* const child = model_.huff_child.data();
    std::uint16_t* const freq = model_.huff_freq.data();
    bool moves = freq[ROOT_NODE] == FREQ_LIMIT;
    const TableEntry& entry = table_[in_bit_buf_ >> (64 - TABLE_BITS)];
    in_bit_buf_ <<= entry.bits;
    in_bit_count_ -= entry.bits;
    int depth = 0;
    int node;
    do {
      node = entry.path[depth++];
      // node + 1 is either off the path or node's parent, which always weighs more.
      moves |= freq[node] == freq[node + 1];
      ++freq[node];
    } while (depth < entry.bits);
    for (;;) {
      const int k = child[node];
      if (k >= TREE_SIZE) {
        if (moves) [[unlikely]] {
          undo_until_move(node);
        } else {
          ++freq[ROOT_NODE];
        }
        return k - TREE_SIZE;
      }
      // No refill: a path is at most 21 nodes and the call began with 32 bits or more.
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

  // The walk's first steps for each value of the next TABLE_BITS bits: the nodes they
  // lead through, fewer when a leaf comes first.
  static constexpr int TABLE_BITS = 5;
  struct TableEntry {
    std::int16_t path[TABLE_BITS];
    int bits;
  };
  void build_table() {
    const std::int16_t* const child = model_.huff_child.data();
    model_.watched.fill(0);
    for (unsigned b = 0; b < (1u << TABLE_BITS); ++b) {
      TableEntry& entry = table_[b];
      int node = ROOT_NODE;
      int n = 0;
      do {
        model_.watched[static_cast<std::size_t>(node)] = 1;
        node = child[node] + static_cast<int>((b >> (TABLE_BITS - 1 - n)) & 1);
        entry.path[n++] = static_cast<std::int16_t>(node);
      } while (n < TABLE_BITS && child[node] < TREE_SIZE);
      // A leaf that ends a path early was told apart from an inner node by its child entry.
      if (n < TABLE_BITS) model_.watched[static_cast<std::size_t>(node)] = 1;
      entry.bits = n;
    }
    model_.shape_changed = false;
  }

  // After the additions along the path up from `leaf`, of which some node weighed as
  // much as the next in the order, or with a rebuild due: below the deepest such node
  // nothing moves and the additions stand; from it up they are taken back and the update
  // runs again, moving nodes. (No node's next in the order lies deeper on the path, and
  // a parent always weighs more than its child, so the deepest one is the first on the
  // way up whose weight, less the addition, equals its next's.)
  [[gnu::noinline]] void undo_until_move(int leaf) {
    std::uint16_t* const freq = model_.huff_freq.data();
    const std::int16_t* const parent = model_.huff_parent.data();
    int from = leaf;
    if (freq[ROOT_NODE] != FREQ_LIMIT) {
      while (freq[from] - 1 != freq[from + 1]) from = parent[from];
    }
    for (int n = from; n != ROOT_NODE; n = parent[n]) --freq[n];
    if (freq[ROOT_NODE] == FREQ_LIMIT) model_.huff_update(model_.huff_child[leaf] - TREE_SIZE);  // the rebuild comes first
    else model_.count_from(from);
  }

  std::int64_t consumed() const {
    return static_cast<std::int64_t>(8 * (real_bytes_ + zero_fill_bits_ / 8)) - in_bit_count_;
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
      if (keep_crc_) {
        for (int i = 0; i < count; ++i) {
          crc_fold(crc_run_, next[i]);
          crc_after_[(real_bytes_ + static_cast<unsigned>(i)) % CRC_HISTORY] = crc_run_;
        }
      }
      real_bytes_ += static_cast<unsigned>(count);
      in_.skip(static_cast<std::size_t>(count));
      return;
    }
    while (in_bit_count_ <= 56) {
      int c = in_.get();
      if (c == END_OF_STREAM) {
        c = 0;
        zero_fill_bits_ += 8;
      } else {
        if (keep_crc_) {
          crc_fold(crc_run_, static_cast<std::uint8_t>(c));
          crc_after_[real_bytes_ % CRC_HISTORY] = crc_run_;
        }
        ++real_bytes_;
      }
      in_bit_buf_ |= static_cast<std::uint64_t>(c) << (56 - in_bit_count_);
      in_bit_count_ += 8;
    }
  }

  HuffmanModel& model_;
  BufferedSource& in_;
  std::uint64_t in_bit_buf_ = 0;  // waiting bits, left-aligned
  int in_bit_count_ = 0;
  std::uint64_t real_bytes_ = 0;      // bytes read from the input
  std::uint64_t zero_fill_bits_ = 0;  // zero bits supplied past its end
  bool keep_crc_;
  std::uint16_t crc_start_;
  std::uint16_t crc_run_;
  std::uint16_t crc_after_[CRC_HISTORY] = {};
  TableEntry table_[1u << TABLE_BITS] = {};
};

}  // namespace lzh

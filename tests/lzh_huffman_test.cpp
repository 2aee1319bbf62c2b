// lzh_huffman_test.cpp - the adaptive code tree, the bit stream and the position code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "huffman_coder.h"
#include "huffman_model.h"
#include "position_code.h"
#include "tests/lzh_test_streams.h"

namespace {

using lzh::HuffmanModel;
using lzh::ROOT_NODE;
using lzh::TREE_SIZE;

// The code of a symbol as the tree stands, root first, found by walking up.
std::string code_of(const HuffmanModel& model, int symbol) {
  std::string bits;
  for (int k = model.leaf_of(symbol); k != ROOT_NODE; k = model.huff_parent[k])
    bits.insert(bits.begin(), static_cast<char>('0' + (k & 1)));
  return bits;
}

std::vector<std::uint8_t> pack_bits(const std::string& bits) {
  std::vector<std::uint8_t> out((bits.size() + 7) / 8);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  return out;
}

// The sibling property and the links agree with each other.
void expect_consistent(const HuffmanModel& m) {
  for (int k = 0; k < TREE_SIZE - 1; ++k) ASSERT_LE(m.huff_freq[k], m.huff_freq[k + 1]) << k;
  for (int k = 0; k < TREE_SIZE; ++k) {
    const int c = m.huff_child[k];
    if (c >= TREE_SIZE) {
      ASSERT_EQ(m.huff_parent[c], k);
    } else {
      ASSERT_EQ(c % 2, 0);
      ASSERT_EQ(m.huff_parent[c], k);
      ASSERT_EQ(m.huff_parent[c + 1], k);
      ASSERT_EQ(m.huff_freq[k], m.huff_freq[c] + m.huff_freq[c + 1]) << k;
    }
  }
  ASSERT_EQ(m.huff_freq[TREE_SIZE], 0xFFFF);
  ASSERT_EQ(m.huff_parent[ROOT_NODE], 0);
}

// The weights of the tree and its sentinel, without the spares a decoder adds to.
std::vector<std::uint16_t> tree_weights(const HuffmanModel& m) {
  return {m.huff_freq.begin(), m.huff_freq.begin() + TREE_SIZE + 1};
}

struct EncoderRig {
  HuffmanModel model;
  std::uint16_t crc = 0;
  std::vector<std::uint8_t> out;
  lzh::VectorSink sink{out};
  std::array<std::uint8_t, 4096> buffer{};
  lzh::BufferedSink buffered{sink, buffer};
  lzh::HuffmanEncoder coder{model, crc, buffered};
  EncoderRig() { model.huff_start(); }
  const std::vector<std::uint8_t>& bytes() {
    buffered.flush();
    return out;
  }
};

struct DecoderRig {
  HuffmanModel model;
  std::uint16_t crc = 0;
  std::vector<std::uint8_t> data;
  lzh::SpanSource source{data};
  std::array<std::uint8_t, 4096> buffer{};
  lzh::BufferedSource buffered{source, buffer};
  lzh::DecodeTable table;
  lzh::HuffmanDecoder coder{model, table, crc, buffered};
  explicit DecoderRig(std::vector<std::uint8_t> bytes) : data(std::move(bytes)) { model.huff_start(); }
};

TEST(HuffmanModel, StartingShapeCodes) {
  struct Case { int symbol; const char* code; };
  const Case cases[] = {{0, "110001100"}, {0x61, "111101101"}, {255, "10001011"},
                        {256, "10001100"}, {313, "11000101"}};
  HuffmanModel model;
  model.huff_start();
  expect_consistent(model);
  EXPECT_EQ(model.huff_freq[ROOT_NODE], 314);
  for (const Case& c : cases) {
    EXPECT_EQ(code_of(model, c.symbol), c.code) << c.symbol;
    EncoderRig rig;  // the encoder sends exactly that code
    rig.coder.encode_char(c.symbol);
    rig.coder.encode_end();
    EXPECT_EQ(rig.bytes(), pack_bits(c.code)) << c.symbol;
  }
}

TEST(HuffmanModel, OneUpdateMovesTheLeafToTheFarthestEqualNode) {
  HuffmanModel model;
  model.huff_start();
  model.huff_update(0);
  EXPECT_EQ(model.leaf_of(0), 313);
  EXPECT_EQ(model.huff_child[0], TREE_SIZE + 313);
  EXPECT_EQ(model.leaf_of(313), 0);
  EXPECT_EQ(model.huff_freq[313], 2);
  EXPECT_EQ(model.huff_freq[ROOT_NODE], 315);
  expect_consistent(model);
}

TEST(HuffmanModel, RebuildHalvesRoundingUp) {
  HuffmanModel model;
  model.huff_start();
  // Leaf weights 1, 2 and 3 (sorted, as the leaves are), then a fresh set of inner nodes.
  for (int s = 0; s < 314; ++s) model.huff_freq[s] = s < 100 ? 1 : s < 200 ? 2 : 3;
  model.huff_rebuild();
  expect_consistent(model);
  for (int s = 0; s < 314; ++s) {
    const int old = s < 100 ? 1 : s < 200 ? 2 : 3;
    EXPECT_EQ(model.huff_freq[model.leaf_of(s)], (old + 1) / 2) << s;
  }
}

// The rebuilt tree is the one that joining the pairs in order gives when each new node is
// put after every node that weighs no more, one at a time: weights with many ties, where
// the order is easiest to get wrong.
TEST(HuffmanModel, RebuildJoinsThePairsInOrder) {
  std::mt19937 rng(11);
  for (int round = 0; round < 40; ++round) {
    HuffmanModel model;
    model.huff_start();
    const int spread = 1 + round % 8;  // few distinct weights, then more
    std::vector<std::uint16_t> weights(314);
    for (auto& w : weights) w = static_cast<std::uint16_t>(1 + rng() % spread * (1 + rng() % 3));
    std::sort(weights.begin(), weights.end());
    for (int s = 0; s < 314; ++s) model.huff_freq[s] = weights[static_cast<std::size_t>(s)];

    // Joined one at a time, each new node inserted in place.
    std::vector<unsigned> freq, child;
    for (int s = 0; s < 314; ++s) {
      freq.push_back((weights[static_cast<std::size_t>(s)] + 1u) / 2u);
      child.push_back(static_cast<unsigned>(model.huff_child[s]));
    }
    for (unsigned i = 0; freq.size() < TREE_SIZE; i += 2) {
      const unsigned f = freq[i] + freq[i + 1];
      const auto at = std::upper_bound(freq.begin(), freq.end(), f) - freq.begin();
      freq.insert(freq.begin() + at, f);
      child.insert(child.begin() + at, i);
    }

    model.huff_rebuild();
    expect_consistent(model);
    for (int k = 0; k < TREE_SIZE; ++k) {
      ASSERT_EQ(model.huff_freq[k], freq[static_cast<std::size_t>(k)]) << round << " " << k;
      ASSERT_EQ(static_cast<unsigned>(model.huff_child[k]), child[static_cast<std::size_t>(k)]) << round << " " << k;
    }
  }
}

TEST(HuffmanModel, FirstRebuildInThe32455thUpdate) {
  HuffmanModel model;
  model.huff_start();
  std::mt19937 rng(7);
  std::geometric_distribution<int> skewed(0.05);
  for (int n = 1; n <= 32454; ++n) model.huff_update(skewed(rng) % 314);
  ASSERT_EQ(model.huff_freq[ROOT_NODE], lzh::FREQ_LIMIT);  // reached, and not yet rebuilt
  expect_consistent(model);
  model.huff_update(5);
  EXPECT_LT(model.huff_freq[ROOT_NODE], 0x4200);
  expect_consistent(model);
}

TEST(BitStream, EndWritesThePartByteOnly) {
  EncoderRig rig;
  rig.coder.encode_end();
  EXPECT_TRUE(rig.bytes().empty());  // nothing waiting, nothing written
  rig.coder.encode_position(4095);   // 14 one bits: a byte goes out, six bits wait
  EXPECT_EQ(rig.bytes(), (std::vector<std::uint8_t>{0xFF}));
  rig.coder.encode_end();
  EXPECT_EQ(rig.bytes(), (std::vector<std::uint8_t>{0xFF, 0xFC}));
}

TEST(BitStream, ThreeLiterals) {
  EncoderRig rig;
  for (int s : {0x61, 0x62, 0x63}) rig.coder.encode_char(s);
  rig.coder.encode_end();
  EXPECT_EQ(rig.bytes(), (std::vector<std::uint8_t>{0xF6, 0xFB, 0xBD, 0xE0}));
}

// One byte 0xA5: the 6-bit prefix 101001 (17) and the low bits 01 then zeros past the end.
TEST(BitStream, ZeroBitsPastTheEnd) {
  DecoderRig rig({0xA5});
  EXPECT_EQ(rig.coder.decode_position(), 17u * 64 + 0x10);
  EXPECT_EQ(rig.coder.crc(), lzh::crc_table[0xA5]);  // the end is not folded
  EXPECT_EQ(rig.coder.bytes_taken(), 1u);
  EXPECT_TRUE(rig.coder.used_past_end());
}

// A position of 9 bits takes what a byte and then a bit, each read when 8 bits or fewer
// wait, would take: all three bytes.
TEST(BitStream, ReadsAheadAsTheByteAtATimeReader) {
  DecoderRig rig({0x12, 0x34, 0x56});
  EXPECT_EQ(rig.coder.decode_position(), 0x24u);  // 000, then 100100
  EXPECT_EQ(rig.coder.bytes_taken(), 3u);
  EXPECT_FALSE(rig.coder.used_past_end());
}

TEST(PositionCode, TablesByTheCanonicalRule) {
  struct Row { int high, bits, length; };
  const Row rows[] = {{0, 0x00, 3}, {1, 0x20, 4}, {3, 0x40, 4}, {4, 0x50, 5}, {11, 0x88, 5},
                      {12, 0x90, 6}, {24, 0xC0, 7}, {31, 0xCE, 7}, {48, 0xF0, 8}, {63, 0xFF, 8}};
  for (const Row& r : rows) {
    EXPECT_EQ(lzh::pos_code_bits[r.high], r.bits) << r.high;
    EXPECT_EQ(lzh::pos_code_len[r.high], r.length) << r.high;
  }
  for (int b = 0; b < 256; ++b) {  // the decoding tables invert the codes
    const int h = lzh::pos_decode_high[b];
    const int n = lzh::pos_decode_len[b];
    EXPECT_EQ(n, lzh::pos_code_len[h]);
    EXPECT_EQ(b >> (8 - n), lzh::pos_code_bits[h] >> (8 - n)) << b;
  }
}

TEST(PositionCode, EncodeAndDecode) {
  struct Case { unsigned position; std::vector<std::uint8_t> bytes; };
  const Case cases[] = {{0, {0x00, 0x00}}, {1987, {0xCE, 0x18}}, {4095, {0xFF, 0xFC}}};
  for (const Case& c : cases) {
    EncoderRig rig;
    rig.coder.encode_position(c.position);
    rig.coder.encode_end();
    EXPECT_EQ(rig.bytes(), c.bytes) << c.position;
    DecoderRig back(c.bytes);
    EXPECT_EQ(back.coder.decode_position(), c.position);
    EXPECT_FALSE(back.coder.used_past_end());
  }
}

// Symbols drawn so that some become far more frequent than others (deep codes), with
// positions after the length symbols, as the drivers send them.
std::vector<int> symbol_stream(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::geometric_distribution<int> skewed(0.02);
  std::vector<int> symbols;
  for (std::size_t i = 0; i < count; ++i) symbols.push_back((skewed(rng) * 37 + (rng() % 3)) % 314);
  return symbols;
}

TEST(HuffmanCoder, EncoderAndDecoderModelsStayEqual) {
  const std::vector<int> symbols = symbol_stream(120000, 11);  // past three rebuilds
  EncoderRig enc;
  std::vector<HuffmanModel> checkpoints;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    enc.coder.encode_char(symbols[i]);
    if (symbols[i] >= 256) enc.coder.encode_position(static_cast<unsigned>(i * 7919 % 4096));
    if (i % 997 == 0 || (i >= 32450 && i <= 32460)) checkpoints.push_back(enc.model);
  }
  enc.coder.encode_end();
  DecoderRig dec(enc.bytes());
  std::size_t next = 0;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    ASSERT_EQ(dec.coder.decode_char(), symbols[i]) << i;
    if (symbols[i] >= 256) {
      ASSERT_EQ(dec.coder.decode_position(), i * 7919 % 4096) << i;
    }
    if (i % 997 == 0 || (i >= 32450 && i <= 32460)) {
      ASSERT_EQ(tree_weights(dec.model), tree_weights(checkpoints[next])) << i;
      ASSERT_EQ(dec.model.huff_child, checkpoints[next].huff_child) << i;
      ASSERT_EQ(dec.model.huff_parent, checkpoints[next].huff_parent) << i;
      ++next;
    }
  }
  EXPECT_FALSE(dec.coder.used_past_end());
  EXPECT_EQ(dec.coder.crc(), enc.crc);  // the reader's extra byte is the end: not folded
}

// The decoder mends its lookup table after each update that moves nodes it was read
// from; a stale entry would decode some later code wrongly, perhaps only much later. So
// after every symbol the table must be what the tree gives, on a skewed stream (deep
// codes, moves near the root as the order settles) and on a uniform one (a flat tree
// whose top levels change all the time), each past a rebuild.
TEST(HuffmanCoder, DecoderTableIsMendedAfterEveryMove) {
  std::mt19937 rng(5);
  std::vector<int> uniform;
  for (int i = 0; i < 40000; ++i) uniform.push_back(static_cast<int>(rng() % 314));
  for (const std::vector<int>& symbols : {symbol_stream(40000, 3), uniform}) {
    EncoderRig enc;
    for (int s : symbols) enc.coder.encode_char(s);
    enc.coder.encode_end();
    DecoderRig dec(enc.bytes());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      ASSERT_EQ(dec.coder.decode_char(), symbols[i]) << i;
      ASSERT_TRUE(dec.table.current(dec.model)) << i;
    }
  }
}

TEST(HuffmanCoder, CodesLongerThan16BitsAreWrittenWhole) {
  // A chain of weights that each about equal the two below them: the leaves of weight 1
  // end up some seventeen levels down.
  EncoderRig enc;
  unsigned below = 314, weight = 314;
  for (int s = 1; s <= 8; ++s) {
    for (unsigned n = 1; n < weight; ++n) enc.model.huff_update(s);
    const unsigned next = weight + below;
    below = weight;
    weight = next;
  }
  std::vector<int> symbols;
  for (int s = 313; s >= 0; --s) symbols.push_back(s);
  HuffmanModel start = enc.model;
  std::string expected_bits;
  std::size_t longest = 0;
  for (int s : symbols) {
    const std::string code = code_of(enc.model, s);
    longest = std::max(longest, code.size());
    expected_bits += code;
    enc.coder.encode_char(s);
  }
  enc.coder.encode_end();
  ASSERT_GT(longest, 16u);
  EXPECT_EQ(enc.bytes(), pack_bits(expected_bits));
  DecoderRig dec(enc.bytes());
  dec.model = start;
  for (int s : symbols) ASSERT_EQ(dec.coder.decode_char(), s);
}

}  // namespace

// parse_costs.h - what literals and matches cost in bits, for the small encoder's parse
// and for the bound that proves its file no larger than the exact encoder's.
//
// A symbol costs the length of its code in the adaptive tree as it stands; a match
// position costs its fixed code (prefix and six low bits), which grows with the
// distance, so the nearest distance for a length is always the cheapest.
//
// The bound: the exact encoder takes, at each step, the longest match in its window
// (its tree walk always meets it), else a literal. Its symbols are therefore those of
// the greedy longest-match parse, whatever distances it picks among the longest, and
// so are the bits its adaptive code spends on them; only its positions may cost more
// than the nearest ones. The greedy parse with nearest distances, counted through a
// model of its own, thus never costs more bits than the exact encoder's code.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "constants.h"
#include "huffman_model.h"
#include "nearest_matches.h"
#include "position_code.h"

namespace lzh {

// Bits of the position code for a distance of 1 to MAX_DISTANCE.
inline int position_bits(int distance) { return pos_code_len[static_cast<unsigned>(distance - 1) >> 6] + 6; }

// The length of the code the model now gives `symbol`.
inline int code_bits(const HuffmanModel& model, int symbol) {
  int length = 0;
  int k = model.leaf_of(symbol);
  do {
    ++length;
    k = model.huff_parent[static_cast<std::size_t>(k)];
  } while (k != ROOT_NODE);
  return length;
}

// What a step costs in the parse, in sixteenths of a bit.
inline constexpr std::uint32_t PRICE_SCALE = 16;
inline std::uint32_t position_price(int distance) {
  return PRICE_SCALE * static_cast<std::uint32_t>(position_bits(distance));
}

// Every symbol's price under a model, read at once: the mean of its code length and of
// the bits its weight's share of the root's would give (a code length moves in whole
// bits, the share tells how near the symbol is to a shorter or a longer code).
struct SymbolPrices {
  std::array<std::uint32_t, SYMBOL_COUNT> price{};

  void read(const HuffmanModel& model) {
    // A parent always has the higher index, so one pass from the root down gives every
    // node its depth.
    std::array<std::uint8_t, TREE_SIZE> depth;
    depth[ROOT_NODE] = 0;
    const double root_bits = std::log2(static_cast<double>(model.huff_freq[ROOT_NODE]));
    for (int k = ROOT_NODE; k >= 0; --k) {
      const auto node = static_cast<std::size_t>(k);
      const int child = model.huff_child[node];
      if (child >= TREE_SIZE) {
        const double share_bits = root_bits - std::log2(static_cast<double>(model.huff_freq[node]));
        price[static_cast<std::size_t>(child - TREE_SIZE)] =
            static_cast<std::uint32_t>(std::lround(PRICE_SCALE * (depth[node] + share_bits) / 2));
      } else {
        depth[static_cast<std::size_t>(child)] = depth[static_cast<std::size_t>(child) + 1] =
            static_cast<std::uint8_t>(depth[node] + 1);
      }
    }
  }
};

// The greedy longest-match parse with nearest distances, coded with a model of its own:
// its bit count is a lower bound on the exact encoder's code. It is offered each
// position's matches in order and takes those of the positions where its parse stands.
class GreedyBound {
 public:
  void start(std::uint64_t first_pos) {
    model_.huff_start();
    bits_ = 0;
    next_ = first_pos;
  }
  void offer(std::uint64_t pos, std::uint8_t byte, const NearMatch* matches, int count) {
    if (pos != next_) return;
    if (count > 0) {
      const NearMatch& longest = matches[count - 1];
      add(length_symbol(longest.length));
      bits_ += static_cast<std::uint64_t>(position_bits(longest.distance));
      next_ += longest.length;
    } else {
      add(byte);
      next_ += 1;
    }
  }
  std::uint64_t bits() const { return bits_; }

 private:
  void add(int symbol) {
    bits_ += static_cast<std::uint64_t>(code_bits(model_, symbol));
    model_.huff_update(symbol);
  }

  HuffmanModel model_;
  std::uint64_t bits_ = 0;
  std::uint64_t next_ = 0;
};

}  // namespace lzh

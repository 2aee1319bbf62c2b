// huffman_model.h - the adaptive code tree that encoder and decoder update in step.
//
// The tree keeps the sibling property in three flat arrays: weights never decrease
// from one node index to the next, and the two children of an inner node stand side by
// side (first child even). Leaves are marked by a child entry of TREE_SIZE + symbol.
// After every symbol both sides call huff_update, so the tree is never sent; when the
// root weight has reached FREQ_LIMIT the next update first rebuilds it with halved
// weights.
#pragma once

#include <array>
#include <cstdint>

#include "constants.h"

namespace lzh {

struct HuffmanModel {
  // Spare weights after the sentinel, in pairs: a decoder's table steps past the end of
  // a short code add one to the first of a pair, and the second stays 0xFFFF. The first
  // is zeroed at every start and rebuild, between which fewer than FREQ_LIMIT symbols
  // are counted, so it never weighs as much as the second: they never look like a move.
  static constexpr int SPARE_PAIRS = 8;
  static constexpr int spare_node(int k) { return TREE_SIZE + 1 + 2 * k; }
  // Node weights; entry TREE_SIZE is the sentinel 0xFFFF that stops the update scan; the
  // spares follow.
  std::array<std::uint16_t, TREE_SIZE + 1 + 2 * SPARE_PAIRS> huff_freq{};
  // First child of an inner node, or TREE_SIZE + symbol for a leaf.
  std::array<std::int16_t, TREE_SIZE> huff_child{};
  // Parent of each node (0 for the root), then from TREE_SIZE on the leaf of each symbol.
  std::array<std::int16_t, TREE_SIZE + SYMBOL_COUNT> huff_parent{};

  // For a decoder's lookup table (DecodeTable): the nodes whose children it read (it
  // marks them; a mark may outlive the node's place there), the marked nodes whose
  // children an exchange has changed since it last emptied the list, and whether the
  // whole tree has changed (a start or a rebuild, or more changes than the list holds).
  std::array<std::uint8_t, TREE_SIZE> watched{};
  static constexpr int MOVED_LIMIT = 64;
  std::array<std::int16_t, MOVED_LIMIT> moved{};
  int moved_count = 0;
  bool shape_changed = true;

  // The starting shape: every symbol weighs 1, leaves paired in index order.
  void huff_start();
  // Counts one more occurrence of `symbol` and restores the sibling order.
  void huff_update(int symbol);
  // Ends huff_update for the symbol of `leaf` after a coder has already added one to
  // every node from the leaf up to the root's child (its walk along the code), when some
  // node of that path weighed as much as the next in the order or a rebuild is due.
  // Below the deepest such node nothing moves and the additions stand; from it up they
  // are taken back and counted again, moving nodes.
  void finish_update(int leaf);
  // Halves every leaf weight (rounding up) and rebuilds the inner nodes.
  void huff_rebuild();
  // Zeroes the first weight of every spare pair.
  void clear_spares();

  // The longest code, in nodes below the root. A leaf at depth d needs a root weight of
  // at least the Fibonacci number F(d + 2) (every leaf weighs 1 or more and the tree
  // keeps the sibling order), and the root never weighs more than FREQ_LIMIT:
  // F(23) = 28657 fits under it, F(24) = 46368 does not.
  static constexpr int LONGEST_CODE = 21;

  // Counts node c and its ancestors, moving nodes to keep the sibling order.
  void count_from(int c);
  // Lists a node whose children have changed, if the table read them.
  void note_moved(int node) {
    if (watched[static_cast<std::size_t>(node)] == 0) return;
    if (moved_count < MOVED_LIMIT) moved[static_cast<std::size_t>(moved_count++)] = static_cast<std::int16_t>(node);
    else shape_changed = true;
  }
  // The highest index from `from` on whose weight is below w (freq[from] is).
  int last_lighter(int from, unsigned w) const;
  // The leaf that holds `symbol`.
  int leaf_of(int symbol) const { return huff_parent[TREE_SIZE + symbol]; }
};

}  // namespace lzh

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
  // Node weights; entry TREE_SIZE is the sentinel 0xFFFF that stops the update scan.
  std::array<std::uint16_t, TREE_SIZE + 1> huff_freq{};
  // First child of an inner node, or TREE_SIZE + symbol for a leaf.
  std::array<std::int16_t, TREE_SIZE> huff_child{};
  // Parent of each node (0 for the root), then from TREE_SIZE on the leaf of each symbol.
  std::array<std::int16_t, TREE_SIZE + SYMBOL_COUNT> huff_parent{};

  // The starting shape: every symbol weighs 1, leaves paired in index order.
  void huff_start();
  // Counts one more occurrence of `symbol` and restores the sibling order.
  void huff_update(int symbol) {
    NoShapeWatch none;
    huff_update(symbol, none);
  }
  // A ShapeWatch for a coder that keeps nothing of the tree's shape.
  struct NoShapeWatch {
    void exchanged(int, int) {}
    void rebuilt() {}
  };
  // The same, telling `shape` of every change of the tree's shape: shape.exchanged(c, l)
  // when nodes c and l trade their subtrees, shape.rebuilt() before a rebuild. (Weights
  // alone never change the shape.) The decoder keeps a table of the tree's top that such
  // changes make stale; the encoder needs none.
  template <class ShapeWatch>
  void huff_update(int symbol, ShapeWatch& shape) {
    if (huff_freq[ROOT_NODE] == FREQ_LIMIT) {
      shape.rebuilt();
      huff_rebuild();
    }
    count_from(huff_parent[TREE_SIZE + symbol], shape);
  }
  // huff_update for the symbol whose leaf ends `path`: the nodes from the root's child
  // down to the leaf, as the decoder has just walked them. The same result as
  // huff_update, but the walk up reads the path instead of each parent in turn (a chain
  // of dependent loads) as long as nothing moves.
  template <class ShapeWatch>
  void huff_update_path(const std::int16_t* path, int depth, ShapeWatch& shape);
  // Halves every leaf weight (rounding up) and rebuilds the inner nodes.
  void huff_rebuild();

  // Room for the longest path any tree of SYMBOL_COUNT leaves can have. (With weights
  // below FREQ_LIMIT the sibling order keeps real paths to 21 nodes at most.)
  static constexpr int MAX_DEPTH = SYMBOL_COUNT;

  // The leaf that holds `symbol`.
  int leaf_of(int symbol) const { return huff_parent[TREE_SIZE + symbol]; }

 private:
  // Counts node c and its ancestors, moving nodes to keep the sibling order.
  template <class ShapeWatch>
  void count_from(int c, ShapeWatch& shape);
  // Exchanges nodes c and l (l the last node lighter than c's new weight w), each
  // keeping its place and parent.
  void exchange(int c, int l, unsigned w);
  // The highest index from `from` on whose weight is below w (freq[from] is).
  int last_lighter(int from, unsigned w) const;
};

template <class ShapeWatch>
void HuffmanModel::count_from(int c, ShapeWatch& shape) {
  std::uint16_t* const freq = huff_freq.data();
  do {
    const unsigned w = ++freq[c];
    if (w > freq[c + 1]) [[unlikely]] {
      // Exchange with the farthest node of the old weight, the last one that weighs
      // less than w.
      const int l = last_lighter(c + 1, w);
      shape.exchanged(c, l);
      exchange(c, l, w);
      c = l;
    }
    c = huff_parent[static_cast<std::size_t>(c)];
  } while (c != 0);
}

template <class ShapeWatch>
void HuffmanModel::huff_update_path(const std::int16_t* path, int depth, ShapeWatch& shape) {
  if (huff_freq[ROOT_NODE] == FREQ_LIMIT) {  // the rebuild moves every node
    huff_update(huff_child[static_cast<std::size_t>(path[depth - 1])] - TREE_SIZE, shape);
    return;
  }
  std::uint16_t* const freq = huff_freq.data();
  for (int i = depth - 1; i >= 0; --i) {
    const int c = path[i];
    const unsigned w = ++freq[c];
    if (w > freq[c + 1]) [[unlikely]] {
      // A node moves: the rest of the way up is no longer the path walked.
      --freq[c];
      count_from(c, shape);
      return;
    }
  }
  ++freq[ROOT_NODE];
}

}  // namespace lzh

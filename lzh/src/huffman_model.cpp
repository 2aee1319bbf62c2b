// huffman_model.cpp - start, update and rebuild of the adaptive code tree.
#include "huffman_model.h"

#include <array>

namespace lzh {

void HuffmanModel::huff_start() {
  for (int s = 0; s < SYMBOL_COUNT; ++s) {
    huff_freq[s] = 1;
    huff_child[s] = static_cast<std::int16_t>(TREE_SIZE + s);
    huff_parent[TREE_SIZE + s] = static_cast<std::int16_t>(s);
  }
  for (int i = 0, j = SYMBOL_COUNT; j < TREE_SIZE; i += 2, ++j) {
    huff_freq[j] = static_cast<std::uint16_t>(huff_freq[i] + huff_freq[i + 1]);
    huff_child[j] = static_cast<std::int16_t>(i);
    huff_parent[i] = huff_parent[i + 1] = static_cast<std::int16_t>(j);
  }
  huff_freq[TREE_SIZE] = 0xFFFF;
  for (int k = 0; k < SPARE_PAIRS; ++k) huff_freq[spare_node(k) + 1] = 0xFFFF;
  clear_spares();
  moved_count = 0;
  huff_parent[ROOT_NODE] = 0;
  shape_changed = true;
}

void HuffmanModel::huff_update(int symbol) {
  if (huff_freq[ROOT_NODE] == FREQ_LIMIT) huff_rebuild();
  count_from(huff_parent[TREE_SIZE + symbol]);
}

void HuffmanModel::finish_update(int leaf) {
  // No node's next in the order lies deeper on the path, and a parent always weighs more
  // than its child, so the deepest node that moves is the first on the way up whose
  // weight, less the addition, equals its next's. A rebuild moves every node: then all
  // the additions are taken back.
  std::uint16_t* const freq = huff_freq.data();
  const std::int16_t* const parent = huff_parent.data();
  const bool rebuild = freq[ROOT_NODE] == FREQ_LIMIT;
  int from = leaf;
  if (!rebuild) {
    while (freq[from] - 1 != freq[from + 1]) from = parent[from];
  }
  for (int n = from; n != ROOT_NODE; n = parent[n]) --freq[n];
  if (rebuild) huff_update(huff_child[leaf] - TREE_SIZE);
  else count_from(from);
}

int HuffmanModel::last_lighter(int from, unsigned w) const {
  // The weights from `from` on are in order and end with the sentinel, so the run of
  // lighter nodes (which all weigh w - 1) is found by doubling steps and then halving:
  // runs of equal weights can be hundreds of nodes long.
  const std::uint16_t* const freq = huff_freq.data();
  int lighter = from;  // weighs less than w
  int step = 1;
  int heavier;         // weighs w or more
  for (;;) {
    heavier = lighter + step;
    if (heavier >= TREE_SIZE) {
      heavier = TREE_SIZE;  // the sentinel
      break;
    }
    if (freq[heavier] >= w) break;
    lighter = heavier;
    step *= 2;
  }
  while (heavier - lighter > 1) {
    const int mid = lighter + (heavier - lighter) / 2;
    if (freq[mid] < w) lighter = mid;
    else heavier = mid;
  }
  return lighter;
}

void HuffmanModel::count_from(int c) {
  std::uint16_t* const freq = huff_freq.data();
  std::int16_t* const child = huff_child.data();
  std::int16_t* const parent = huff_parent.data();
  do {
    const unsigned w = ++freq[c];
    if (w > freq[c + 1]) [[unlikely]] {
      // Exchange with the farthest node of the old weight, l, the last one that weighs
      // less than w.
      const int l = last_lighter(c + 1, w);
      note_moved(c);
      note_moved(l);
      freq[c] = freq[l];
      freq[l] = static_cast<std::uint16_t>(w);
      const int i = child[c];
      parent[i] = static_cast<std::int16_t>(l);
      if (i < TREE_SIZE) parent[i + 1] = static_cast<std::int16_t>(l);
      const int j = child[l];
      child[l] = static_cast<std::int16_t>(i);
      parent[j] = static_cast<std::int16_t>(c);
      if (j < TREE_SIZE) parent[j + 1] = static_cast<std::int16_t>(c);
      child[c] = static_cast<std::int16_t>(j);
      c = l;
    }
    c = parent[c];
  } while (c != 0);
}

void HuffmanModel::clear_spares() {
  for (int k = 0; k < SPARE_PAIRS; ++k) huff_freq[spare_node(k)] = 0;
}

void HuffmanModel::huff_rebuild() {
  clear_spares();
  // The leaves in their order, with halved weights.
  std::array<std::uint16_t, SYMBOL_COUNT> leaf_freq;
  std::array<std::int16_t, SYMBOL_COUNT> leaf_child;
  int leaves = 0;
  for (int k = 0; k < TREE_SIZE; ++k) {
    if (huff_child[k] >= TREE_SIZE) {
      leaf_freq[static_cast<std::size_t>(leaves)] = static_cast<std::uint16_t>((huff_freq[k] + 1u) / 2u);
      leaf_child[static_cast<std::size_t>(leaves)] = huff_child[k];
      ++leaves;
    }
  }
  // The tree is the leaves with the pairs joined in order, nodes 0 and 1, 2 and 3, and so
  // on, each new node after every node that weighs no more. Since the joined weights
  // never fall, that order is the leaves' and the joined nodes' merged, a leaf first
  // where they weigh the same; and a joined node always comes after its two children.
  int next_leaf = 0;
  int joined = 0;  // nodes joined so far: the next one's children are 2 * joined and the one after
  for (int k = 0; k < TREE_SIZE; ++k) {
    const int first = 2 * joined;
    const bool pair_ready = first + 1 < k;
    const unsigned pair = pair_ready ? huff_freq[first] + huff_freq[first + 1] : 0;
    if (next_leaf < SYMBOL_COUNT && (!pair_ready || leaf_freq[static_cast<std::size_t>(next_leaf)] <= pair)) {
      huff_freq[k] = leaf_freq[static_cast<std::size_t>(next_leaf)];
      huff_child[k] = leaf_child[static_cast<std::size_t>(next_leaf)];
      ++next_leaf;
    } else {
      huff_freq[k] = static_cast<std::uint16_t>(pair);
      huff_child[k] = static_cast<std::int16_t>(first);
      ++joined;
    }
  }
  shape_changed = true;
  // Relink the parents; the root keeps its 0 and the sentinel is left alone.
  for (int k = 0; k < TREE_SIZE; ++k) {
    const int c = huff_child[k];
    huff_parent[c] = static_cast<std::int16_t>(k);
    if (c < TREE_SIZE) huff_parent[c + 1] = static_cast<std::int16_t>(k);
  }
}

}  // namespace lzh

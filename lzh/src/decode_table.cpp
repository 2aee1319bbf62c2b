// decode_table.cpp - making and mending the decoder's lookup table.
#include "decode_table.h"

#include <algorithm>

namespace lzh {

void DecodeTable::walk(const HuffmanModel& model, Entry& entry, unsigned b, int node, int depth) {
  const std::int16_t* const child = model.huff_child.data();
  int n = depth;
  while (n < BITS && child[node] < TREE_SIZE) {
    node = child[node] + static_cast<int>((b >> (BITS - 1 - n)) & 1);
    entry.node[n++] = static_cast<std::uint16_t>(node);
  }
  entry.steps = static_cast<std::uint8_t>(n);
  entry.last = static_cast<std::int16_t>(node);
  for (; n < BITS; ++n) entry.node[n] = static_cast<std::uint16_t>(HuffmanModel::spare_node(n));
}

void DecodeTable::fill(HuffmanModel& model, unsigned first, unsigned count, int node, int depth) {
  // Each walk reads the children of `node` and of each node after it, but not of a last
  // one at the table's depth.
  model.watched[static_cast<std::size_t>(node)] = 1;
  for (unsigned b = first; b < first + count; ++b) {
    Entry& entry = entries_[b];
    walk(model, entry, b, node, depth);
    const int read = std::min<int>(entry.steps, BITS - 1);
    for (int d = depth; d < read; ++d) model.watched[entry.node[d]] = 1;
  }
}

void DecodeTable::build(HuffmanModel& model) {
  model.watched.fill(0);
  fill(model, 0, 1u << BITS, ROOT_NODE, 0);
  model.shape_changed = false;
  model.moved_count = 0;
}

void DecodeTable::repair(HuffmanModel& model) {
  // An entry is stale when its path passes through a changed node whose children it
  // read. The first such node on it had no changed node above it, so it still stands
  // where it stood, with the same code, and the entries of its code are made again from
  // where it stands now; so is every changed node that stands above the table's depth.
  if (model.shape_changed) return;  // the next decode builds the whole table
  const std::int16_t* const parent = model.huff_parent.data();
  for (int i = 0; i < model.moved_count; ++i) {
    const int moved = model.moved[static_cast<std::size_t>(i)];
    unsigned code = 0;  // the branch bits from the root down to `moved`
    int depth = 0;
    int n = moved;
    for (; n != ROOT_NODE && depth < BITS; n = parent[n]) code |= static_cast<unsigned>(n & 1) << depth++;
    if (depth == BITS) continue;  // no entry reads its children
    const unsigned span = 1u << (BITS - depth);
    fill(model, code * span, span, moved, depth);
  }
  model.moved_count = 0;
}

bool DecodeTable::current(const HuffmanModel& model) const {
  if (model.shape_changed) return true;
  for (unsigned b = 0; b < entries_.size(); ++b) {
    Entry fresh{};
    walk(model, fresh, b, ROOT_NODE, 0);
    if (!(fresh == entries_[b])) return false;
  }
  return true;
}

}  // namespace lzh

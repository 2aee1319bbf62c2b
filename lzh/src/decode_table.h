// decode_table.h - the decoder's first steps down the code tree, looked up by the next bits.
//
// For each value of the next BITS bits an entry holds the nodes those bits lead through
// from the root: BITS of them, or fewer when a leaf comes first, the rest of the steps then
// naming spare weights of the model (so the decoder takes every step of an entry without a
// branch on the code's length). The entries stay right while the children of the nodes
// they were read from stay the same. The table marks those nodes in the model, which lists
// the marked ones that an exchange changes; after such an update only the entries that
// pass through them are made again. Weights alone never make an entry stale. A start or a
// rebuild of the tree (or more exchanges in one update than the list holds) sets the
// model's shape_changed, and the whole table is made again.
#pragma once

#include <array>
#include <cstdint>

#include "constants.h"
#include "huffman_model.h"

namespace lzh {

class DecodeTable {
 public:
  static constexpr int BITS = 7;
  static_assert(BITS <= HuffmanModel::SPARE_PAIRS);

  struct Entry {
    std::uint16_t node[BITS];  // the nodes below the root, then spares
    std::int16_t last;         // the last node of the path (no second load to find it)
    std::uint8_t steps;        // the nodes on the path: bits of the code it takes
    bool operator==(const Entry&) const = default;
  };

  // The entry of the next BITS bits.
  const Entry& operator[](unsigned next_bits) const { return entries_[next_bits]; }

  // Makes every entry from the tree, when the model says its shape has changed.
  void build(HuffmanModel& model);
  // After an update that exchanged marked nodes: makes again the entries that pass
  // through them, and empties the model's list.
  void repair(HuffmanModel& model);
  // Every entry is what the tree gives now, or a build is due.
  bool current(const HuffmanModel& model) const;

 private:
  // The path of the next bits b, from `node` on, which stands at `depth` on it (the
  // steps above are left as they are).
  static void walk(const HuffmanModel& model, Entry& entry, unsigned b, int node, int depth);
  // Walks the `count` entries from `first` on from `node`, and marks the nodes read.
  void fill(HuffmanModel& model, unsigned first, unsigned count, int node, int depth);

  std::array<Entry, 1u << BITS> entries_{};
};

}  // namespace lzh

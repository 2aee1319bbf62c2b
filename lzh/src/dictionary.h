// dictionary.h - the sliding window and its binary-tree match finder.
//
// Every position the encoder has entered sits in one of 256 binary search trees (one
// per first byte), ordered by the 60 bytes that begin there. Inserting the newest
// position walks down its tree to a free link, and the walk finds the longest match on
// the way; a position whose 60 bytes equal the new one is replaced by it, so no tree
// holds duplicates. The 256 roots live above the positions in tree_right.
//
// text_buf repeats its first 59 bytes after the ring, so a string never wraps; the
// caller keeps that copy up to date. Strings are compared eight bytes at a time, which
// is why the buffer has a few bytes of slack behind the repeated tail.
//
// The two links of a node stand side by side (left, then right), so that one load
// fetches both and the side taken is an index instead of a branch: the side taken at
// each node is as unpredictable as the text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "constants.h"

namespace lzh {

struct Dictionary {
  // The ring (0 to 2047), the repeated tail (2048 to 2106), then zero slack for the
  // eight-byte reads of the comparison.
  static constexpr int TEXT_SIZE = WINDOW_SIZE + LOOKAHEAD_SIZE - 1;
  static constexpr int SLACK = 8;
  std::array<std::uint8_t, TEXT_SIZE + SLACK> text_buf{};

  // The links of positions 0 to 2048 and of the 256 tree tops (2049 to 2304): entry 2x
  // is x's left child, 2x + 1 its right one. A tree top uses only its right link.
  static constexpr int NODE_COUNT = WINDOW_SIZE + 257;
  std::array<std::uint16_t, 2 * NODE_COUNT> tree_links{};
  // Parent of each position: a position, a root (2049 to 2304), or NIL when in no tree.
  std::array<std::uint16_t, WINDOW_SIZE + 1> tree_parent{};

  std::uint16_t& tree_left(int x) { return tree_links[2 * static_cast<std::size_t>(x)]; }
  std::uint16_t& tree_right(int x) { return tree_links[2 * static_cast<std::size_t>(x) + 1]; }
  std::uint16_t tree_left(int x) const { return tree_links[2 * static_cast<std::size_t>(x)]; }
  std::uint16_t tree_right(int x) const { return tree_links[2 * static_cast<std::size_t>(x) + 1]; }

  // Results of the latest tree_insert: 0 or 3 to 60, and the distance less one.
  int match_length = 0;
  std::uint16_t match_position = 0;

  // Empties all 256 trees.
  void tree_init();
  // Enters position r and reports the longest match met on the way down.
  void tree_insert(int r);
  // Takes position p out of its tree; nothing when it is in none.
  void tree_delete(int p);
};

// Obtains the dictionary storage; null when the memory cannot be had.
std::unique_ptr<Dictionary> tree_alloc() noexcept;

}  // namespace lzh

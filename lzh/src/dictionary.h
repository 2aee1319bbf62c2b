// dictionary.h - the sliding window and its binary-tree match finder.
//
// Every position the encoder has entered sits in one of 256 binary search trees (one
// per first byte), ordered by the 60 bytes that begin there. Inserting the newest
// position walks down its tree to a free link, and the walk finds the longest match on
// the way; a position whose 60 bytes equal the new one is replaced by it, so no tree
// holds duplicates. The 256 roots live above the positions in the link array.
//
// The window repeats its first 59 bytes after the ring, so a string never wraps. The
// dictionary keeps that copy itself: every byte enters through store(). The one
// exception is the start state, whose spaces fill the ring only (the repeated tail keeps
// its zeros until real bytes are stored below 59), because that is what the format's
// encoder has always done and its output shows it. Strings are compared eight bytes at
// a time, which is why the buffer has a few bytes of slack behind the repeated tail.
//
// The two links of a node stand side by side (left, then right), so that one load
// fetches both and the side taken is an index instead of a branch: the side taken at
// each node is as unpredictable as the text.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "assertions.h"
#include "constants.h"

namespace lzh {

// What an insert found: a length of 0 (no agreement longer than MATCH_THRESHOLD) or 3
// to 60, and the match's distance back from the inserted position, less one.
// A plain aggregate (Match{} is no match), so that a block's array of them is left
// untouched until a finder writes it.
struct Match {
  std::uint16_t length;
  std::uint16_t position;
};

namespace detail {
// For each count 0 to 16, the masks of two loaded words that keep their first `count`
// bytes in memory order.
constexpr std::array<std::array<std::uint64_t, 2>, 17> first_bytes_masks() {
  std::array<std::array<std::uint64_t, 2>, 17> masks{};
  for (int count = 0; count <= 16; ++count) {
    for (int half = 0; half < 2; ++half) {
      const int bytes = count - 8 * half < 0 ? 0 : (count - 8 * half > 8 ? 8 : count - 8 * half);
      std::uint64_t mask = 0;
      for (int b = 0; b < bytes; ++b)
        mask |= std::uint64_t{0xFF} << (std::endian::native == std::endian::little ? 8 * b : 56 - 8 * b);
      masks[static_cast<std::size_t>(count)][static_cast<std::size_t>(half)] = mask;
    }
  }
  return masks;
}
inline constexpr auto STORE_MASK = first_bytes_masks();
}  // namespace detail

class Dictionary {
 public:
  // The ring (0 to 2047) and the repeated tail (2048 to 2106).
  static constexpr int TEXT_SIZE = WINDOW_SIZE + LOOKAHEAD_SIZE - 1;
  // The tree of first byte c hangs from the right link of ROOT_BASE + c.
  static constexpr int ROOT_BASE = WINDOW_SIZE + 1;

  // The encoder's start state: spaces at 0 to START_POS - 1, zeros everywhere else (the
  // repeated tail included), and all 256 trees empty.
  void start();
  // Empties all 256 trees; the window is left as it is.
  void tree_init();
  // Stores a byte at ring position pos (0 to 2047), and in the repeated tail when pos is
  // below LOOKAHEAD_SIZE - 1. A position still in a tree must leave it before the next
  // insert, which would compare its bytes.
  void store(int pos, std::uint8_t byte) {
    LZH_ASSERT(pos >= 0 && pos < WINDOW_SIZE);
    text_buf_[static_cast<std::size_t>(pos)] = byte;
    if (pos < LOOKAHEAD_SIZE - 1) text_buf_[static_cast<std::size_t>(pos) + WINDOW_SIZE] = byte;
  }
  // Stores `count` bytes (at most 16) at pos to pos + count - 1, which lie in the ring
  // between the repeated part and its end, as count calls of store() would; the bytes
  // after them keep their values, and the source has 16 readable bytes.
  void store_up_to_16(int pos, const std::uint8_t* bytes, std::size_t count) {
    LZH_ASSERT(count <= 16 && pos >= LOOKAHEAD_SIZE - 1 && pos + static_cast<int>(count) <= WINDOW_SIZE);
    std::uint8_t* const to = text_buf_.data() + pos;
    for (int half = 0; half < 2; ++half) {
      std::uint64_t old, fresh;
      std::memcpy(&old, to + 8 * half, 8);
      std::memcpy(&fresh, bytes + 8 * half, 8);
      const std::uint64_t mask = detail::STORE_MASK[count][static_cast<std::size_t>(half)];
      const std::uint64_t word = (fresh & mask) | (old & ~mask);
      std::memcpy(to + 8 * half, &word, 8);
    }
  }
  std::uint8_t byte(int pos) const { return text_buf_[static_cast<std::size_t>(pos)]; }
  // The window, TEXT_SIZE bytes: the string at x is text()[x] to text()[x + 59].
  const std::uint8_t* text() const { return text_buf_.data(); }

  // Enters position r into the tree of its first byte and returns the longest match met
  // on the way down (among equally long ones, the nearest).
  Match tree_insert(int r);
  // Takes position p out of its tree; nothing when it is in none.
  void tree_delete(int p) {
    if (tree_parent_[static_cast<std::size_t>(p)] != NIL) unlink(p);
  }

  // The links, for inspection: a position, a root index or NIL.
  int tree_left(int x) const { return tree_links_[2 * static_cast<std::size_t>(x)]; }
  int tree_right(int x) const { return tree_links_[2 * static_cast<std::size_t>(x) + 1]; }
  int tree_parent(int x) const { return tree_parent_[static_cast<std::size_t>(x)]; }

 private:
  void unlink(int p);
  std::uint16_t& left(int x) { return tree_links_[2 * static_cast<std::size_t>(x)]; }
  std::uint16_t& right(int x) { return tree_links_[2 * static_cast<std::size_t>(x) + 1]; }

  // Each array starts a cache line, so that no link pair and as few strings as can be
  // straddle two lines.
  static constexpr int SLACK = 8;
  alignas(64) std::array<std::uint8_t, TEXT_SIZE + SLACK> text_buf_{};
  // The links of positions 0 to 2048 and of the 256 tree tops (2049 to 2304): entry 2x
  // is x's left child, 2x + 1 its right one. A tree top uses only its right link.
  static constexpr int NODE_COUNT = WINDOW_SIZE + 257;
  alignas(64) std::array<std::uint16_t, 2 * NODE_COUNT> tree_links_{};
  // Parent of each position: a position, a root, or NIL when in no tree. Entry NIL takes
  // the stores made for the parent of a missing child.
  alignas(64) std::array<std::uint16_t, WINDOW_SIZE + 1> tree_parent_{};
};

// Obtains the dictionary storage; null when the memory cannot be had.
std::unique_ptr<Dictionary> tree_alloc() noexcept;

}  // namespace lzh

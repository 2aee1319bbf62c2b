// nearest_matches.h - the small encoder's match finder: for each position, every match
// length it can use and the nearest distance that gives it.
//
// The text lies in one flat buffer (no ring): positions are 64-bit offsets into the
// stream the small encoder codes, and the caller keeps the buffer over the window behind
// the position and the 60 bytes ahead of it. Strings sit in binary search trees, one per
// hash of their first three bytes, ordered by their bytes; each new position becomes the
// root of its tree, so every tree is also ordered by age (nearer above farther). The
// walk down from the root then meets positions from the nearest on, and the nearest
// position that agrees in L bytes or more always lies on it; so reporting each agreement
// longer than all met before gives, for every length, its nearest distance. The same
// walk splits the tree around the new root.
//
// Positions more than MAX_DISTANCE back are out of reach: the walk stops at the first it
// meets (everything below it is farther still). A position whose 60 bytes equal the new
// one's leaves its tree, as the new one serves every later search at least as well.
// A walk is cut after DEPTH_LIMIT positions; the finder then remembers that some
// longest match may have been missed.
#pragma once

#include <array>
#include <cstdint>

#include "constants.h"

namespace lzh {

// A match the small encoder may send: length 3 to 60, distance 1 to MAX_DISTANCE.
struct NearMatch {
  std::uint8_t length;
  std::uint16_t distance;
};

// The most matches one position reports: one per length from 3 to 60.
inline constexpr int MAX_MATCHES = LOOKAHEAD_SIZE - MATCH_THRESHOLD;

// The farthest the format's own encoder reaches back (its window less its look-ahead).
inline constexpr int MAX_DISTANCE = WINDOW_SIZE - LOOKAHEAD_SIZE;

class NearestMatches {
 public:
  static constexpr int DEPTH_LIMIT = 256;

  // Empties every tree.
  void reset();

  // Enters position `pos`, whose bytes start at `key` (the bytes of earlier positions in
  // reach lie at key - distance), and writes its matches to `found` in increasing length,
  // each with the nearest distance for it; returns how many. `limit` is the longest match
  // allowed there (60, or fewer near the end of the text); below 3 nothing is entered.
  int insert(std::uint64_t pos, const std::uint8_t* key, int limit, NearMatch* found);

  // Some walk was cut short, so some position may not have reported its longest match.
  bool walk_cut() const { return walk_cut_; }

 private:
  static constexpr int HASH_BITS = 12;
  static constexpr std::int64_t EMPTY = -1;

  std::array<std::int64_t, 1u << HASH_BITS> root_{};
  // The two subtrees (smaller strings, then greater ones) of each position, by position
  // modulo the window: a position is out of reach before its entry is reused.
  std::array<std::int64_t, 2 * WINDOW_SIZE> children_{};
  bool walk_cut_ = false;
};

}  // namespace lzh

// nearest_matches.cpp - insert with all nearest matches, over age-ordered search trees.
#include "nearest_matches.h"

#include "portable.h"

namespace lzh {

namespace {

static_assert(MAX_DISTANCE < WINDOW_SIZE, "a position's children entry is reused only once it is out of reach");

// Bytes from `from` on in which a and b agree, up to `limit` in all. Reads up to seven
// bytes past a + limit and b + limit (the caller's buffer has that slack).
int agreement(const std::uint8_t* a, const std::uint8_t* b, int from, int limit) {
  int i = from;
  while (i < limit) {
    const std::uint64_t x = load8(a + i) ^ load8(b + i);
    if (x != 0) {
      i += agreeing_bytes(x);
      return i < limit ? i : limit;
    }
    i += 8;
  }
  return limit;
}

unsigned hash3(const std::uint8_t* p, int bits) {
  const std::uint32_t v = p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
  return (v * 2654435761u) >> (32 - bits);
}

}  // namespace

void NearestMatches::reset() {
  root_.fill(EMPTY);
  children_.fill(EMPTY);
  walk_cut_ = false;
}

int NearestMatches::insert(std::uint64_t pos, const std::uint8_t* key, int limit, NearMatch* found) {
  if (limit < MATCH_THRESHOLD + 1) return 0;
  std::int64_t& root = root_[hash3(key, HASH_BITS)];
  std::int64_t candidate = root;
  root = static_cast<std::int64_t>(pos);

  // Where the next smaller and the next greater string met hang below the new root.
  std::int64_t* smaller_slot = &children_[2 * (pos & WINDOW_MASK)];
  std::int64_t* greater_slot = smaller_slot + 1;
  int smaller_agree = 0, greater_agree = 0;  // agreement with the string above each slot
  int best = MATCH_THRESHOLD;
  int count = 0;
  for (int depth = 0;; ++depth) {
    const std::uint64_t distance = pos - static_cast<std::uint64_t>(candidate);
    if (candidate == EMPTY || distance > static_cast<std::uint64_t>(MAX_DISTANCE) || depth == DEPTH_LIMIT) {
      if (depth == DEPTH_LIMIT && candidate != EMPTY && distance <= static_cast<std::uint64_t>(MAX_DISTANCE))
        walk_cut_ = true;
      *smaller_slot = *greater_slot = EMPTY;
      return count;
    }
    const std::uint8_t* const other = key - distance;
    // Every string below both slots agrees with the key at least as far as the lesser.
    const int start = smaller_agree < greater_agree ? smaller_agree : greater_agree;
    const int agree = agreement(key, other, start, limit);
    std::int64_t* const node = &children_[2 * (static_cast<std::uint64_t>(candidate) & WINDOW_MASK)];
    if (agree > best) {
      best = agree;
      found[count++] = {static_cast<std::uint8_t>(agree), static_cast<std::uint16_t>(distance)};
      if (agree == limit) {  // the candidate is no better than the new root from now on
        *smaller_slot = node[0];
        *greater_slot = node[1];
        return count;
      }
    }
    // The candidate hangs on the side it lies on, and the walk goes on into its subtree
    // toward the key.
    if (other[agree] < key[agree]) {
      *smaller_slot = candidate;
      smaller_slot = node + 1;
      smaller_agree = agree;
      candidate = node[1];
    } else {
      *greater_slot = candidate;
      greater_slot = node;
      greater_agree = agree;
      candidate = node[0];
    }
  }
}

}  // namespace lzh

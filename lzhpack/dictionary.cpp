// dictionary.cpp - insert with longest match, and delete, over the window's trees.
#include "lzhpack/dictionary.h"

#include <bit>
#include <cstring>
#include <new>

namespace lzh {

namespace {

constexpr int ROOT_BASE = WINDOW_SIZE + 1;

std::uint64_t load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A loaded word with its first byte in memory as the most significant, so that words
// compare as their bytes do, unsigned and in order.
std::uint64_t in_string_order(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  else return v;
}

// How many leading bytes (in memory order) of two loaded words agree; x is their XOR, not 0.
int agreeing_bytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
  else return std::countl_zero(x) / 8;
}

// The bytes 1 to 59 of the strings at a and b agree beyond their first eight (a_first,
// b_first: bytes 1 to 8, which are equal). Returns how many bytes agree, byte 0
// included (60 when all do), and sets `greater` when a's first differing byte is the
// greater one.
int compare_past_first_word(const std::uint8_t* a, const std::uint8_t* b, bool& greater) {
  for (int i = 9; i < LOOKAHEAD_SIZE; i += 8) {
    const std::uint64_t wa = load8(a + i);
    const std::uint64_t wb = load8(b + i);
    if (wa != wb) {
      const int at = i + agreeing_bytes(wa ^ wb);
      if (at >= LOOKAHEAD_SIZE) break;  // the difference lies past the 60 bytes
      greater = in_string_order(wa) > in_string_order(wb);
      return at;
    }
  }
  greater = false;
  return LOOKAHEAD_SIZE;
}

// A match as one number that orders matches as the walk prefers them: longer first,
// then nearer. The distance less one is below 2047, so it fits the low 12 bits.
constexpr unsigned match_score(int length, unsigned distance) {
  return (static_cast<unsigned>(length) << 12) | (0xFFFu - distance);
}
// Beats every agreement of MATCH_THRESHOLD bytes or fewer, and no longer one.
constexpr unsigned NO_MATCH_SCORE = match_score(MATCH_THRESHOLD, 0);

}  // namespace

void Dictionary::tree_init() {
  for (int x = ROOT_BASE; x < ROOT_BASE + 256; ++x) tree_right(x) = NIL;
  for (int x = 0; x < WINDOW_SIZE; ++x) tree_parent[x] = NIL;
}

void Dictionary::tree_insert(int r) {
  std::uint16_t* const left = tree_links.data();
  std::uint16_t* const right = left + LEFT_COUNT;
  std::uint16_t* const parent = tree_parent.data();
  const std::uint8_t* const text = text_buf.data();
  const std::uint8_t* const key = text + r;
  const std::uint64_t key_first = load8(key + 1);
  const std::uint64_t key_first_order = in_string_order(key_first);
  const auto node = static_cast<std::uint16_t>(r);
  left[r] = right[r] = NIL;

  // The first step goes right, into the root's only link.
  const int root = ROOT_BASE + key[0];
  if (right[root] == NIL) {
    right[root] = node;
    parent[r] = static_cast<std::uint16_t>(root);
    match_length = 0;
    return;
  }
  // Then right when the key is the greater string, left when it is the smaller. Both
  // children are loaded with the node's bytes and the comparison picks one without a
  // branch: the side is as unpredictable as the text, and this keeps each step of the
  // walk to one round of loads.
  int p = right[root];
  unsigned best = NO_MATCH_SCORE;
  for (;;) {
    const std::uint64_t other_first = load8(text + p + 1);
    const int smaller = left[p];
    const int greater_side = right[p];
    int i;
    bool greater;
    if (other_first != key_first) [[likely]] {
      i = 1 + agreeing_bytes(key_first ^ other_first);
      greater = key_first_order > in_string_order(other_first);
    } else {
      i = compare_past_first_word(key, text + p, greater);
    }
    // Longer than the best so far, or as long and nearer.
    const unsigned score = match_score(i, ((static_cast<unsigned>(r - p)) & WINDOW_MASK) - 1);
    best = score > best ? score : best;
    if (i == LOOKAHEAD_SIZE) break;
    const int next = greater ? greater_side : smaller;
    if (next == NIL) {
      (greater ? right : left)[p] = node;
      parent[r] = static_cast<std::uint16_t>(p);
      if (best > NO_MATCH_SCORE) {
        match_length = static_cast<int>(best >> 12);
        match_position = static_cast<std::uint16_t>(0xFFF - (best & 0xFFF));
      } else {
        match_length = 0;  // match_position keeps its value
      }
      return;
    }
    p = next;
  }
  // Full-length match (the best, and p is it): r takes p's place and p leaves the tree.
  match_length = LOOKAHEAD_SIZE;
  match_position = static_cast<std::uint16_t>(0xFFF - (best & 0xFFF));
  parent[r] = parent[p];
  tree_left(r) = tree_left(p);
  tree_right(r) = tree_right(p);
  parent[tree_left(p)] = node;
  parent[tree_right(p)] = node;
  if (tree_right(parent[p]) == p) tree_right(parent[p]) = node;
  else tree_left(parent[p]) = node;
  parent[p] = NIL;
}

void Dictionary::tree_delete(int p) {
  std::uint16_t* const parent = tree_parent.data();
  if (parent[p] == NIL) return;
  int q;
  if (tree_right(p) == NIL) {
    q = tree_left(p);
  } else if (tree_left(p) == NIL) {
    q = tree_right(p);
  } else {
    q = tree_left(p);
    if (tree_right(q) != NIL) {
      // The greatest string of p's left subtree leaves its place and takes p's.
      do q = tree_right(q); while (tree_right(q) != NIL);
      tree_right(parent[q]) = tree_left(q);
      parent[tree_left(q)] = parent[q];
      tree_left(q) = tree_left(p);
      parent[tree_left(p)] = static_cast<std::uint16_t>(q);
    }
    tree_right(q) = tree_right(p);
    parent[tree_right(p)] = static_cast<std::uint16_t>(q);
  }
  parent[q] = parent[p];
  // The link in p's parent that pointed at p; picked without a branch (either side is
  // as likely). A root has only its right link, which is then the one that matches.
  const int up = parent[p];
  const int slot = tree_right(up) == p ? LEFT_COUNT + up : up;
  tree_links[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(q);
  parent[p] = NIL;
}

std::unique_ptr<Dictionary> tree_alloc() noexcept {
  try {
    return std::make_unique<Dictionary>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace lzh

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

struct Comparison {
  int length;  // bytes that agree, byte 0 included: 60 when bytes 1 to 59 all do
  int side;    // offset of the link to follow: the right links when a is greater
};

// Compares the strings at a and b from byte 1 on (a_first: a's bytes 1 to 8). The side
// is computed, not branched on: it is as unpredictable as the text.
Comparison compare_strings(const std::uint8_t* a, std::uint64_t a_first, const std::uint8_t* b) {
  std::uint64_t wa = a_first;
  std::uint64_t wb = load8(b + 1);
  int i = 1;
  while (wa == wb) {
    i += 8;
    if (i >= LOOKAHEAD_SIZE) return {LOOKAHEAD_SIZE, 0};
    wa = load8(a + i);
    wb = load8(b + i);
  }
  i += agreeing_bytes(wa ^ wb);
  if (i >= LOOKAHEAD_SIZE) return {LOOKAHEAD_SIZE, 0};  // the difference lies past the 60 bytes
  const int greater = static_cast<int>(in_string_order(wa) > in_string_order(wb));
  return {i, -greater & Dictionary::LEFT_COUNT};
}

}  // namespace

void Dictionary::tree_init() {
  for (int x = ROOT_BASE; x < ROOT_BASE + 256; ++x) tree_right(x) = NIL;
  for (int x = 0; x < WINDOW_SIZE; ++x) tree_parent[x] = NIL;
}

void Dictionary::tree_insert(int r) {
  std::uint16_t* const links = tree_links.data();
  std::uint16_t* const parent = tree_parent.data();
  const std::uint8_t* const key = text_buf.data() + r;
  const std::uint64_t key_first = load8(key + 1);
  const auto node = static_cast<std::uint16_t>(r);
  // The first step goes right, into the root's only link; then right when the key is
  // greater or equal (only a full-length match is equal, and it ends the walk).
  int p = ROOT_BASE + key[0];
  int side = LEFT_COUNT;
  tree_left(r) = tree_right(r) = NIL;
  int length = 0;
  unsigned position = match_position;
  for (;;) {
    std::uint16_t* const link = links + p + side;
    if (*link == NIL) {
      *link = node;
      parent[r] = static_cast<std::uint16_t>(p);
      match_length = length;
      match_position = static_cast<std::uint16_t>(position);
      return;
    }
    p = *link;
    const Comparison c = compare_strings(key, key_first, text_buf.data() + p);
    const int i = c.length;
    side = c.side;
    // Longer than the best so far, or as long and nearer (only past MATCH_THRESHOLD).
    const unsigned distance = ((static_cast<unsigned>(r - p)) & WINDOW_MASK) - 1;
    // Evaluated whole (no short cut): branches here would be as unpredictable as the text.
    const bool take = (i > MATCH_THRESHOLD) & ((i > length) | ((i == length) & (distance < position)));
    position = take ? distance : position;
    length = take ? i : length;
    if (length >= LOOKAHEAD_SIZE) break;
  }
  match_length = length;
  match_position = static_cast<std::uint16_t>(position);
  // Full-length match: r takes p's place and p leaves the tree.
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
  if (tree_right(parent[p]) == p) tree_right(parent[p]) = static_cast<std::uint16_t>(q);
  else tree_left(parent[p]) = static_cast<std::uint16_t>(q);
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

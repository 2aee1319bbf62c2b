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

// How many leading bytes (in memory order) of two loaded words agree; x is their XOR, not 0.
int agreeing_bytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
  else return std::countl_zero(x) / 8;
}

// The index (1 to 60) of the first byte where the strings at a and b differ, counting
// from byte 1; 60 when bytes 1 to 59 agree. Reads up to byte 64 of both strings.
int first_difference(const std::uint8_t* a, const std::uint8_t* b) {
  for (int i = 1; i < LOOKAHEAD_SIZE; i += 8) {
    const std::uint64_t x = load8(a + i) ^ load8(b + i);
    if (x != 0) {
      const int at = i + agreeing_bytes(x);
      return at < LOOKAHEAD_SIZE ? at : LOOKAHEAD_SIZE;
    }
  }
  return LOOKAHEAD_SIZE;
}

}  // namespace

void Dictionary::tree_init() {
  for (int x = ROOT_BASE; x < ROOT_BASE + 256; ++x) tree_right[x] = NIL;
  for (int x = 0; x < WINDOW_SIZE; ++x) tree_parent[x] = NIL;
}

void Dictionary::tree_insert(int r) {
  std::uint16_t* const left = tree_left.data();
  std::uint16_t* const right = tree_right.data();
  std::uint16_t* const parent = tree_parent.data();
  const std::uint8_t* const key = text_buf.data() + r;
  const auto node = static_cast<std::uint16_t>(r);
  int p = ROOT_BASE + key[0];
  int cmp = 1;
  left[r] = right[r] = NIL;
  int length = 0;
  unsigned position = match_position;
  for (;;) {
    std::uint16_t* const link = cmp >= 0 ? &right[p] : &left[p];
    if (*link == NIL) {
      *link = node;
      parent[r] = static_cast<std::uint16_t>(p);
      match_length = length;
      match_position = static_cast<std::uint16_t>(position);
      return;
    }
    p = *link;
    const std::uint8_t* const other = text_buf.data() + p;
    const int i = first_difference(key, other);
    cmp = i < LOOKAHEAD_SIZE ? int{key[i]} - int{other[i]} : 0;
    if (i > MATCH_THRESHOLD) {
      const unsigned distance = ((static_cast<unsigned>(r - p)) & WINDOW_MASK) - 1;
      if (i > length) {
        position = distance;
        length = i;
        if (length >= LOOKAHEAD_SIZE) break;
      } else if (i == length && distance < position) {
        position = distance;  // among equal lengths the nearest wins
      }
    }
  }
  match_length = length;
  match_position = static_cast<std::uint16_t>(position);
  // Full-length match: r takes p's place and p leaves the tree.
  parent[r] = parent[p];
  left[r] = left[p];
  right[r] = right[p];
  parent[left[p]] = node;
  parent[right[p]] = node;
  if (right[parent[p]] == p) right[parent[p]] = node;
  else left[parent[p]] = node;
  parent[p] = NIL;
}

void Dictionary::tree_delete(int p) {
  std::uint16_t* const left = tree_left.data();
  std::uint16_t* const right = tree_right.data();
  std::uint16_t* const parent = tree_parent.data();
  if (parent[p] == NIL) return;
  int q;
  if (right[p] == NIL) {
    q = left[p];
  } else if (left[p] == NIL) {
    q = right[p];
  } else {
    q = left[p];
    if (right[q] != NIL) {
      // The greatest string of p's left subtree leaves its place and takes p's.
      do q = right[q]; while (right[q] != NIL);
      right[parent[q]] = left[q];
      parent[left[q]] = parent[q];
      left[q] = left[p];
      parent[left[p]] = static_cast<std::uint16_t>(q);
    }
    right[q] = right[p];
    parent[right[p]] = static_cast<std::uint16_t>(q);
  }
  parent[q] = parent[p];
  if (right[parent[p]] == p) right[parent[p]] = static_cast<std::uint16_t>(q);
  else left[parent[p]] = static_cast<std::uint16_t>(q);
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

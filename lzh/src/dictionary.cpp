// dictionary.cpp - insert with longest match, and delete, over the window's trees.
#include "dictionary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "portable.h"

namespace lzh {

namespace {

// Both links of node x in one word: the left child in the low half, the right in the high.
std::uint32_t load_links(const std::uint16_t* links, std::size_t x) {
  std::uint16_t pair[2];
  std::memcpy(pair, links + 2 * x, sizeof pair);
  return pair[0] | (static_cast<std::uint32_t>(pair[1]) << 16);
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
// then nearer. The high bits count the bytes after the first that agree; the low 11
// bits are the nearness, 2048 less the distance (1 to 2047).
constexpr unsigned match_score(unsigned agreeing_after_first, unsigned nearness) {
  return (agreeing_after_first << 11) | nearness;
}
constexpr int score_length(unsigned score) { return static_cast<int>(score >> 11) + 1; }
// The distance less one.
constexpr std::uint16_t score_position(unsigned score) {
  return static_cast<std::uint16_t>(0x7FF - (score & 0x7FF));
}
// Beats every agreement of MATCH_THRESHOLD bytes or fewer, and no longer one.
constexpr unsigned NO_MATCH_SCORE = match_score(MATCH_THRESHOLD - 1, 0x7FF);

}  // namespace

void Dictionary::start() {
  text_buf_.fill(0);
  std::fill(text_buf_.begin(), text_buf_.begin() + START_POS, std::uint8_t{0x20});
  tree_init();
}

void Dictionary::tree_init() {
  for (int x = ROOT_BASE; x < ROOT_BASE + 256; ++x) right(x) = NIL;
  for (int x = 0; x < WINDOW_SIZE; ++x) tree_parent_[static_cast<std::size_t>(x)] = NIL;
}

Match Dictionary::tree_insert(int r) {
  std::uint16_t* const links = tree_links_.data();
  std::uint16_t* const parent = tree_parent_.data();
  const std::uint8_t* const text = text_buf_.data();
  const std::uint8_t* const key = text + r;
  const std::uint64_t key_first = load8(key + 1);
  const std::uint64_t key_first_order = in_string_order(key_first);
  const auto node = static_cast<std::uint16_t>(r);
  left(r) = right(r) = NIL;

  // The first step goes right, into the root's only link.
  const int root = ROOT_BASE + key[0];
  if (right(root) == NIL) {
    right(root) = node;
    parent[r] = static_cast<std::uint16_t>(root);
    return {};
  }
  // Then right when the key is the greater string, left when it is the smaller. The
  // side is as unpredictable as the text, so it is chosen without a branch; and while
  // node p is compared, the first bytes and links of both its children are already
  // being loaded, so that the next step finds its node's data waiting instead of
  // starting another round of loads. (A NIL child's bytes and links are read, never used.)
  int p = right(root);
  std::uint64_t p_first = load8(text + p + 1);
  std::uint32_t p_links = load_links(links, static_cast<std::size_t>(p));
  const unsigned r_complement = static_cast<unsigned>(WINDOW_SIZE - r);
  unsigned best = NO_MATCH_SCORE;
  for (;;) {
    const std::size_t smaller = p_links & 0xFFFF;
    const std::size_t greater_side = p_links >> 16;
    const std::uint64_t s_first = load8(text + smaller + 1);
    const std::uint32_t s_links = load_links(links, smaller);
    const std::uint64_t g_first = load8(text + greater_side + 1);
    const std::uint32_t g_links = load_links(links, greater_side);
    // Nearness of p: (p - r) modulo 2048, as r - p is never a multiple of 2048.
    const unsigned nearness = (static_cast<unsigned>(p) + r_complement) & WINDOW_MASK;
    unsigned agreeing;  // bytes after the first
    bool greater;
    if (p_first != key_first) [[likely]] {
      agreeing = static_cast<unsigned>(agreeing_bytes(key_first ^ p_first));
      greater = key_first_order > in_string_order(p_first);
    } else {
      const int i = compare_past_first_word(key, text + p, greater);
      if (i == LOOKAHEAD_SIZE) {
        best = match_score(LOOKAHEAD_SIZE - 1, nearness);  // nothing is longer
        break;
      }
      agreeing = static_cast<unsigned>(i - 1);
    }
    // Longer than the best so far, or as long and nearer.
    const unsigned score = match_score(agreeing, nearness);
    best = score > best ? score : best;
    const unsigned side = greater ? 1u : 0u;
    const int next = static_cast<int>((p_links >> (16 * side)) & 0xFFFF);
    if (next == NIL) {
      links[2 * p + static_cast<int>(side)] = node;
      parent[r] = static_cast<std::uint16_t>(p);
      if (best == NO_MATCH_SCORE) return {};
      return {static_cast<std::uint16_t>(score_length(best)), score_position(best)};
    }
    p = next;
    p_first = choose_without_branch(greater, s_first, g_first);
    p_links = choose_without_branch(greater, s_links, g_links);
  }
  // Full-length match (the best, and p is it): r takes p's place and p leaves the tree.
  parent[r] = parent[p];
  left(r) = left(p);
  right(r) = right(p);
  parent[left(p)] = node;
  parent[right(p)] = node;
  if (right(parent[p]) == p) right(parent[p]) = node;
  else left(parent[p]) = node;
  parent[p] = NIL;
  return {static_cast<std::uint16_t>(LOOKAHEAD_SIZE), score_position(best)};
}

void Dictionary::unlink(int p) {
  std::uint16_t* const parent = tree_parent_.data();
  const int smaller = left(p);
  const int greater = right(p);
  int q;
  if (((smaller | greater) & NIL) != 0) {
    // At most one child (NIL is the one link value with this bit): it takes p's place,
    // found without telling the cases apart, as the sides are equally likely.
    static_assert((NIL & (NIL - 1)) == 0 && NIL == WINDOW_SIZE);
    q = smaller + greater - NIL;
  } else {
    q = left(p);
    if (right(q) != NIL) {
      // The greatest string of p's left subtree leaves its place and takes p's.
      do q = right(q); while (right(q) != NIL);
      right(parent[q]) = left(q);
      parent[left(q)] = parent[q];
      left(q) = left(p);
      parent[left(p)] = static_cast<std::uint16_t>(q);
    }
    right(q) = right(p);
    parent[right(p)] = static_cast<std::uint16_t>(q);
  }
  parent[q] = parent[p];
  // The link in p's parent that pointed at p; picked without a branch (either side is
  // as likely). A root has only its right link, which is then the one that matches.
  const int up = parent[p];
  const int slot = 2 * up + (right(up) == p ? 1 : 0);
  tree_links_[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(q);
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

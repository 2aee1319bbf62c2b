// lzh_dictionary_test.cpp - the window's search trees: inserts, matches and deletes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary.h"

namespace {

using lzh::Dictionary;
using lzh::LOOKAHEAD_SIZE;
using lzh::Match;
using lzh::NIL;
using lzh::WINDOW_SIZE;

// Checks the search trees over the ring window, first on small hand-made strings and then by
// sliding long texts through them. There is one tree for each first byte, hung from the right link
// of slot ROOT_BASE + byte, and a NIL parent marks a position that is in no tree. Bytes must be
// stored before their position is inserted and stay unchanged until it is deleted, because the
// trees compare the window's text itself. A match's position is the distance back minus one.
constexpr int ROOT_BASE = Dictionary::ROOT_BASE;

// A dictionary with empty trees over a window of zeros.
std::unique_ptr<Dictionary> fresh() {
  auto dict = lzh::tree_alloc();
  // Storing each position also sets the repeated tail, which start() leaves without its spaces.
  // Comparisons that run past the end of the ring then see the same bytes as at its beginning.
  for (int pos = 0; pos < WINDOW_SIZE; ++pos) dict->store(pos, 0);
  dict->tree_init();
  return dict;
}

// Stores bytes from ring position `at` on.
void store(Dictionary& d, int at, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    d.store(static_cast<int>((at + i) % WINDOW_SIZE), static_cast<std::uint8_t>(bytes[i]));
}

TEST(Dictionary, StartStateAndTheRepeatedTail) {
  auto d = lzh::tree_alloc();
  d->start();
  EXPECT_EQ(d->byte(0), 0x20);
  EXPECT_EQ(d->byte(lzh::START_POS - 1), 0x20);
  EXPECT_EQ(d->byte(lzh::START_POS), 0);
  EXPECT_EQ(d->byte(WINDOW_SIZE), 0) << "the start's spaces are not repeated";
  for (int x = 0; x < WINDOW_SIZE; ++x) ASSERT_EQ(d->tree_parent(x), NIL);
  d->store(0, 'a');
  // 58 is the last position repeated: a string of 60 bytes that begins at 2047 ends at 2047 + 59 =
  // 2106, which is WINDOW_SIZE + 58.
  d->store(58, 'b');
  d->store(59, 'c');
  EXPECT_EQ(d->byte(WINDOW_SIZE), 'a');
  EXPECT_EQ(d->byte(WINDOW_SIZE + 58), 'b');
  EXPECT_EQ(d->text()[Dictionary::TEXT_SIZE - 1], 'b');
  EXPECT_EQ(d->byte(59), 'c');
}

TEST(Dictionary, AllSpacesReplacesTheEqualString) {
  auto d = fresh();
  store(*d, 0, std::string(WINDOW_SIZE, ' '));
  EXPECT_EQ(d->tree_insert(100).length, 0);
  // The root slot for a space: 2049 + 32.
  EXPECT_EQ(d->tree_parent(100), 2081);
  // All 60 bytes agree, so 101 takes over the node of 100 and 100 leaves the tree. The distance is
  // 1, reported as 0.
  const Match m = d->tree_insert(101);
  EXPECT_EQ(m.length, 60);
  EXPECT_EQ(m.position, 0);
  EXPECT_EQ(d->tree_right(2081), 101);
  EXPECT_EQ(d->tree_parent(101), 2081);
  EXPECT_EQ(d->tree_parent(100), NIL);
}

TEST(Dictionary, DistanceWrapsAroundTheRing) {
  auto d = fresh();
  store(*d, 2040, "ABCDEx");
  store(*d, 5, "ABCDEy");
  d->tree_insert(2040);
  const Match m = d->tree_insert(5);
  EXPECT_EQ(m.length, 5);
  // From 2040 forward to 5 is 13 places across the end of the ring, reported as 12.
  EXPECT_EQ(m.position, 12);
}

TEST(Dictionary, EqualLengthsTakeTheNearest) {
  // The two orders make the search meet 500 after 100 and before it; neither may change the
  // answer. 500 gives 900 - 500 - 1 = 399, where 100 would give 799.
  for (const auto& order : {std::vector<int>{100, 500, 900}, std::vector<int>{500, 100, 900}}) {
    auto d = fresh();
    store(*d, 100, "WXYZa");
    store(*d, 500, "WXYZb");
    store(*d, 900, "WXYZc");
    Match m{};
    for (int r : order) m = d->tree_insert(r);
    EXPECT_EQ(m.length, 4) << order[0];
    EXPECT_EQ(m.position, 399) << order[0];
  }
}

TEST(Dictionary, ShortAgreementIsNotReported) {
  auto d = fresh();
  store(*d, 10, "QRa");
  store(*d, 20, "QRb");
  store(*d, 30, "Qc");
  d->tree_insert(10);
  EXPECT_EQ(d->tree_insert(20).length, 0);  // two bytes agree
  EXPECT_EQ(d->tree_insert(30).length, 0);  // one byte agrees
}

TEST(Dictionary, DeleteOfAbsentPositionChangesNothing) {
  auto d = fresh();
  store(*d, 10, "abc");
  d->tree_insert(10);
  const Dictionary before = *d;
  d->tree_delete(11);
  for (int x = 0; x < ROOT_BASE + 256; ++x) {
    ASSERT_EQ(d->tree_right(x), before.tree_right(x)) << x;
    // Only the right links go on past WINDOW_SIZE, since the slots from ROOT_BASE up hold the tree
    // roots there.
    if (x <= WINDOW_SIZE) {
      ASSERT_EQ(d->tree_left(x), before.tree_left(x)) << x;
      ASSERT_EQ(d->tree_parent(x), before.tree_parent(x)) << x;
    }
  }
}

TEST(Dictionary, DeleteMovesALeftChildWithoutRightChildUp) {
  auto d = fresh();
  // All in the tree of 'M': p = 10, its left child q = 20 with its own left child 30,
  // and p's right child 40.
  store(*d, 10, "MM");
  store(*d, 20, "MF");
  store(*d, 30, "MC");
  store(*d, 40, "MT");
  for (int r : {10, 20, 30, 40}) d->tree_insert(r);
  const int root = ROOT_BASE + 'M';
  // Makes sure the inserts built the shape under test: 20 has no right child, so it is itself the
  // largest string below 10 on the left. It can then move up, keep 30 and take over 40.
  ASSERT_EQ(d->tree_left(10), 20);
  ASSERT_EQ(d->tree_right(20), NIL);
  d->tree_delete(10);
  EXPECT_EQ(d->tree_right(root), 20);
  EXPECT_EQ(d->tree_parent(20), root);
  EXPECT_EQ(d->tree_left(20), 30);
  EXPECT_EQ(d->tree_right(20), 40);
  EXPECT_EQ(d->tree_parent(40), 20);
  EXPECT_EQ(d->tree_parent(30), 20);
  EXPECT_EQ(d->tree_parent(10), NIL);
}

// Every position in a tree has consistent links, and each tree is in string order.
void expect_valid_trees(const Dictionary& d) {
  auto compare = [&](int a, int b) {
    // The first byte is skipped because it is the same throughout a tree. The comparison may run
    // into the repeated tail.
    return std::memcmp(d.text() + a + 1, d.text() + b + 1, LOOKAHEAD_SIZE - 1);
  };
  for (int root = ROOT_BASE; root < ROOT_BASE + 256; ++root) {
    // An in-order walk with its own stack; the trees are not balanced, so a run of sorted strings
    // can make one very deep.
    std::vector<int> in_order;
    std::vector<int> stack;
    int node = d.tree_right(root);
    if (node != NIL) {
      ASSERT_EQ(d.tree_parent(node), root);
    }
    while (node != NIL || !stack.empty()) {
      while (node != NIL) {
        stack.push_back(node);
        const int l = d.tree_left(node);
        if (l != NIL) {
          ASSERT_EQ(d.tree_parent(l), node);
        }
        node = l;
      }
      node = stack.back();
      stack.pop_back();
      ASSERT_EQ(d.byte(node), root - ROOT_BASE);
      in_order.push_back(node);
      const int r = d.tree_right(node);
      if (r != NIL) {
        ASSERT_EQ(d.tree_parent(r), node);
      }
      node = r;
    }
    // Strictly smaller, because an insert replaces an equal string and so no tree holds the same
    // 60 bytes twice.
    for (std::size_t i = 1; i < in_order.size(); ++i) ASSERT_LT(compare(in_order[i - 1], in_order[i]), 0);
  }
}

// The longest agreement, first byte included, between r and any position in a tree.
int brute_force_longest(const Dictionary& d, int r) {
  int best = 0;
  for (int p = 0; p < WINDOW_SIZE; ++p) {
    // Leaves out r itself, which would agree in full, and positions in no tree, which tree_insert
    // cannot find.
    if (p == r || d.tree_parent(p) == NIL) continue;
    int i = 0;
    while (i < LOOKAHEAD_SIZE && d.text()[p + i] == d.text()[r + i]) ++i;
    best = std::max(best, i);
  }
  // Agreements of up to the threshold count as 0, as tree_insert reports them.
  return best > lzh::MATCH_THRESHOLD ? best : 0;
}

// Slides a window over `data` in the encoder's pattern and checks every insert's match.
void check_matches(const std::vector<std::uint8_t>& data) {
  auto d = fresh();
  int free_pos = 0, look_pos = lzh::START_POS;
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Deletes before the byte is overwritten, as the string at this position is about to change
    // and would no longer fit its place in the tree. In the first steps the position is in no tree
    // and nothing happens.
    d->tree_delete(free_pos);
    store(*d, free_pos, std::string(1, static_cast<char>(data[i])));
    free_pos = (free_pos + 1) % WINDOW_SIZE;
    look_pos = (look_pos + 1) % WINDOW_SIZE;
    // Has to come before the insert, which may drop the very position that gave a full-length
    // match.
    const int expected = brute_force_longest(*d, look_pos);
    const Match m = d->tree_insert(look_pos);
    ASSERT_EQ(m.length, expected) << i;
    if (expected) {
      // Turns the reported position back into a ring position: 12 seen from 5 gives (5 - 12 - 1 +
      // 2048) % 2048 = 2040.
      const int p = (look_pos - m.position - 1 + WINDOW_SIZE) % WINDOW_SIZE;
      ASSERT_EQ(std::memcmp(d->text() + p, d->text() + look_pos, static_cast<std::size_t>(expected)), 0) << i;
      ASSERT_LE(m.position, 1987);
    }
    // The walk covers all 256 trees, so it runs only on each 512th step and once at the end.
    if (i % 512 == 0) expect_valid_trees(*d);
  }
  expect_valid_trees(*d);
}

TEST(Dictionary, MatchLengthIsTheLongestAgreementInTheTrees) {
  std::mt19937 rng(3);
  // 6000 bytes go round the ring almost three times, so deletes also meet positions that are in a
  // tree. Runs of up to 89 equal bytes exceed the 60-byte limit and bring about replacements.
  std::vector<std::uint8_t> random(6000), two_letters(6000), runs;
  for (auto& b : random) b = static_cast<std::uint8_t>(rng());
  for (auto& b : two_letters) b = static_cast<std::uint8_t>('a' + rng() % 2);
  while (runs.size() < 6000) runs.insert(runs.end(), rng() % 90, static_cast<std::uint8_t>("xyz"[rng() % 3]));
  std::vector<std::uint8_t> phrases;
  const char* words[] = {"de ", "R:", "@F6ABC.FRA.EU ", "/EX\r\n", "the ", "theme "};
  while (phrases.size() < 6000) {
    const char* w = words[rng() % 6];
    phrases.insert(phrases.end(), w, w + std::strlen(w));
  }
  for (const auto* data : {&random, &two_letters, &runs, &phrases}) check_matches(*data);
}

}  // namespace

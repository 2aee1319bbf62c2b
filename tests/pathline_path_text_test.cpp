// pathline_path_text_test.cpp - the hop names, the wraps and the 999-character cap of the
// path text.
#include <gtest/gtest.h>

#include <string>

#include "pathline/path_text.h"

namespace {

using pathline::PathText;

// A BBS address whose hop name ("!" and the address) is `hop_length` characters long.
std::string address_for_hop(std::size_t hop_length, char letter = 'A') {
  return std::string(hop_length - 1, letter);
}

void add_hops(PathText& path, int count, std::size_t hop_length) {
  for (int i = 0; i < count; ++i) path.add_hop(address_for_hop(hop_length));
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

TEST(PathText, HopNameStopsAtTheFirstDotAndCopiesEveryByte) {
  PathText path;
  EXPECT_EQ(path.view(), "Path: ");
  path.add_hop("F6XYZ.FRA.EU");
  path.add_hop(".FRA");
  path.add_hop("N0CALL");
  path.add_hop("50%S\xE9.X");
  EXPECT_EQ(path.view(), "Path: !F6XYZ!!N0CALL!50%S\xE9");
}

TEST(PathText, WrapsAfterTheHopThatPassesColumn72) {
  PathText path;
  // "Path: " (6) and nine hops of 7 reach column 69; the tenth reaches 76 and wraps.
  add_hops(path, 9, 7);
  EXPECT_EQ(path.view().find('\n'), std::string_view::npos);
  add_hops(path, 1, 7);
  EXPECT_TRUE(ends_with(path.view(), "!AAAAAA\n      "));
  // A continuation line counts from 7: ten more hops of 7 wrap again after the tenth.
  add_hops(path, 9, 7);
  EXPECT_EQ(path.view().size(), 6 + 70 + 7 + 63);
  add_hops(path, 1, 7);
  EXPECT_TRUE(ends_with(path.view(), "!AAAAAA\n      "));
  EXPECT_EQ(path.view().size(), 6 + 70 + 7 + 70 + 7);
}

TEST(PathText, HopThatWouldPassTheCapIsLeftOutAndChangesNothing) {
  PathText path;
  // Reach 952 characters with the column at 70.
  add_hops(path, 85, 9);
  add_hops(path, 1, 41);
  add_hops(path, 7, 9);
  ASSERT_EQ(path.view().size(), 952u);
  const std::string before(path.view());

  // 41 characters would fit (993), but the wrap it causes would not (1000).
  path.add_hop(address_for_hop(41, 'L'));
  EXPECT_EQ(path.view(), before);
  // The column is still 70: a hop of 2 reaches 72 and does not wrap; the next one does.
  path.add_hop("B");
  EXPECT_EQ(path.view(), before + "!B");
  path.add_hop("C");
  EXPECT_EQ(path.view(), before + "!B!C\n      ");
  ASSERT_EQ(path.view().size(), 963u);

  // Each later hop is tried on its own: one too long is left out, a shorter one fills
  // the text to exactly 999, and after that even "!" alone no longer fits.
  path.add_hop(address_for_hop(41, 'L'));
  EXPECT_EQ(path.view().size(), 963u);
  path.add_hop(address_for_hop(36, 'F'));
  EXPECT_EQ(path.view().size(), 999u);
  EXPECT_TRUE(ends_with(path.view(), "!" + address_for_hop(36, 'F')));
  path.add_hop(".X");
  EXPECT_EQ(path.view().size(), 999u);
}

}  // namespace

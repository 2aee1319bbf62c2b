// match_finder.cpp - the encoder's order of stores, deletes and inserts, for a share of
// the trees.
//
// The order is that of the encoder's step loop, taken one byte at a time: the start
// state, the look-ahead's first bytes from START_POS on, the 60 positions before it
// entered from START_POS - 1 down (their matches are never coded), then START_POS itself.
// After that each position t of the text comes with one slide: the oldest window byte
// leaves its tree, the byte t + 59 (while the text has one) takes its place, and t is
// entered. The slide that would enter the position past the text's end enters nothing
// and is never needed.
#include "match_finder.h"

#include <new>

namespace lzh {

std::unique_ptr<MatchFinder> MatchFinder::make() noexcept {
  std::unique_ptr<Dictionary> dict = tree_alloc();
  if (!dict) return nullptr;
  try {
    return std::unique_ptr<MatchFinder>(new MatchFinder(std::move(dict)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void MatchFinder::set_share(const TreeShare& share) {
  share_ = share;
  every_tree_ = true;
  for (bool kept : share_) every_tree_ = every_tree_ && kept;
}

void MatchFinder::start(const TextBlock& block) {
  dict_->start();
  const std::size_t look_len = block.size < LOOKAHEAD_SIZE ? block.size : LOOKAHEAD_SIZE;
  for (std::size_t i = 0; i < look_len; ++i) dict_->store(START_POS + static_cast<int>(i), block.bytes[i]);
  for (int r = START_POS - 1; r >= START_POS - LOOKAHEAD_SIZE; --r)
    if (every_tree_ || keeps(r)) dict_->tree_insert(r);
  free_pos_ = 0;
  look_pos_ = START_POS;
}

std::size_t MatchFinder::run(const TextBlock& block, Match* out) {
  const std::size_t positions = block.positions();
  if (positions == 0) return 0;
  std::size_t found = 0;
  std::size_t from = 0;
  if (block.start == 0) {
    start(block);
    if (every_tree_ || keeps(START_POS)) out[found++] = dict_->tree_insert(START_POS);
    from = 1;
  }
  return found + (every_tree_ ? slide<true>(block, from, out + found) : slide<false>(block, from, out + found));
}

template <bool EVERY_TREE>
std::size_t MatchFinder::slide(const TextBlock& block, std::size_t from, Match* out) {
  Dictionary& dict = *dict_;
  const std::size_t positions = block.positions();
  // Position i's slide stores byte i + 59, which the block holds for every position but
  // the last 59 of the text.
  const std::size_t stored_up_to = block.size >= LOOKAHEAD_SIZE - 1 ? block.size - (LOOKAHEAD_SIZE - 1) : 0;
  int free_pos = free_pos_;
  int look_pos = look_pos_;
  Match* next = out;
  for (std::size_t i = from; i < positions; ++i) {
    dict.tree_delete(free_pos);
    if (i < stored_up_to) dict.store(free_pos, block.bytes[i + LOOKAHEAD_SIZE - 1]);
    free_pos = (free_pos + 1) & WINDOW_MASK;
    look_pos = (look_pos + 1) & WINDOW_MASK;
    if (EVERY_TREE || keeps(look_pos)) *next++ = dict.tree_insert(look_pos);
  }
  free_pos_ = free_pos;
  look_pos_ = look_pos;
  return static_cast<std::size_t>(next - out);
}

}  // namespace lzh

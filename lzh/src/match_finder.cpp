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
  pending_begin_ = pending_end_ = 0;
  if (!every_tree_) {
    // The slide of step t frees ring position t - 1, so these leave at steps 1929 to 1988.
    for (int r = START_POS - LOOKAHEAD_SIZE; r < START_POS; ++r)
      if (keeps(r)) delete_at(static_cast<std::uint64_t>(r) + 1);
  }
}

std::size_t MatchFinder::run(const TextBlock& block, Match* out) {
  const std::size_t positions = block.positions();
  if (positions == 0) return 0;
  std::size_t found = 0;
  std::size_t from = 0;
  if (block.start == 0) {
    start(block);
    if (every_tree_ || keeps(START_POS)) {
      out[found++] = dict_->tree_insert(START_POS);
      if (!every_tree_) delete_at(START_POS + 1);
    }
    from = 1;
  }
  return found + (every_tree_ ? slide_every_tree(block, from, out + found) : slide_share(block, from, out + found));
}

namespace {

// Position i's slide stores byte i + 59, which the block holds for every position but
// the last 59 of the text.
std::size_t stored_up_to(const TextBlock& block) {
  return block.size >= LOOKAHEAD_SIZE - 1 ? block.size - (LOOKAHEAD_SIZE - 1) : 0;
}

}  // namespace

std::size_t MatchFinder::slide_every_tree(const TextBlock& block, std::size_t from, Match* out) {
  Dictionary& dict = *dict_;
  const std::size_t positions = block.positions();
  const std::size_t stores = stored_up_to(block);
  int free_pos = free_pos_;
  for (std::size_t i = from; i < positions; ++i) {
    dict.tree_delete(free_pos);
    if (i < stores) dict.store(free_pos, block.bytes[i + LOOKAHEAD_SIZE - 1]);
    free_pos = (free_pos + 1) & WINDOW_MASK;
    *out++ = dict.tree_insert((free_pos + START_POS) & WINDOW_MASK);
  }
  free_pos_ = free_pos;
  return positions - from;
}

std::size_t MatchFinder::slide_share(const TextBlock& block, std::size_t from, Match* out) {
  Dictionary& dict = *dict_;
  const std::size_t positions = block.positions();
  const std::size_t stores = stored_up_to(block);
  const std::uint8_t* const ahead = block.bytes.data() + (LOOKAHEAD_SIZE - 1);  // slide j stores ahead[j]
  std::size_t next_store = from;  // the first slide whose store is still to be made
  int free_pos = free_pos_;
  std::size_t pending_begin = pending_begin_;
  // Makes the stores of the slides from next_store up to that of block position i.
  const auto store_through = [&](std::size_t i) {
    const std::size_t count = i + 1 - next_store;
    if (count <= 16 && i < stores && free_pos >= LOOKAHEAD_SIZE - 1 && free_pos <= WINDOW_SIZE - 16 &&
        next_store + 16 <= TextBlock::CAPACITY - (LOOKAHEAD_SIZE - 1)) [[likely]] {
      dict.store_up_to_16(free_pos, ahead + next_store, count);
      free_pos = (free_pos + static_cast<int>(count)) & WINDOW_MASK;
    } else {
      for (std::size_t j = next_store; j <= i; ++j) {
        if (j < stores) dict.store(free_pos, ahead[j]);
        free_pos = (free_pos + 1) & WINDOW_MASK;
      }
    }
    next_store = i + 1;
  };
  Match* next = out;
  for (std::size_t chunk = from; chunk < positions; chunk += CHUNK) {
    const std::size_t end = positions - chunk < CHUNK ? positions : chunk + CHUNK;
    std::size_t count = 0;
    for (std::size_t i = chunk; i < end; ++i) {
      listed_[count] = static_cast<std::uint16_t>(i - chunk);
      count += share_[block.bytes[i]] ? 1 : 0;
    }
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = chunk + listed_[k];
      const std::uint64_t step = block.start + i;
      // The deletes of the slides up to this one, then their stores, then the insert.
      while (pending_begin != pending_end_ && pending_[pending_begin & PENDING_MASK] <= step) {
        dict.tree_delete(static_cast<int>((pending_[pending_begin & PENDING_MASK] - 1) & WINDOW_MASK));
        ++pending_begin;
      }
      store_through(i);
      *next++ = dict.tree_insert((free_pos + START_POS) & WINDOW_MASK);
      delete_at(step + START_POS + 1);
    }
  }
  if (next_store < positions) store_through(positions - 1);
  free_pos_ = free_pos;
  pending_begin_ = pending_begin;
  return static_cast<std::size_t>(next - out);
}

}  // namespace lzh

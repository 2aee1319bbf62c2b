// match_finder.h - the dictionary's inserts and deletes over a whole text, ahead of the
// coder that uses their matches.
//
// Which positions the encoder enters into the dictionary and takes out of it, and when,
// depends only on the text and its length, never on what the coder makes of the
// matches: each position is entered once its 60 bytes are in the ring, and the oldest is
// taken out before its byte is overwritten. So the match that each insert finds can be
// found for every position before the coder asks for one, block by block.
//
// The 256 trees are independent (an insert goes to its first byte's tree, a delete or a
// replacement touches only the tree its node is in, and a node's bytes do not change
// while it is in a tree), so a finder may keep a share of them only: it still follows
// the whole text in a ring of its own, but enters only the positions whose first byte is
// in its share, and reports their matches in text order. Finders with disjoint shares
// that together cover all 256 bytes find, between them, exactly the matches of one
// finder that keeps every tree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "constants.h"
#include "dictionary.h"

namespace lzh {

// Positions per block of text handed to the finders. Each block costs one hand-off to
// every finder thread, which on a busy machine takes the coder's thread tens of
// microseconds: 64 Ki positions ran 5-10 % faster than 32 Ki on 4 and 8 threads, and
// 128 Ki little more for another 1.6 MiB (bench/threads.sh, paired runs).
inline constexpr std::size_t BLOCK_POSITIONS = 64 * 1024;

// A stretch of the text: its positions, and the LOOKAHEAD_SIZE - 1 bytes after them that
// their strings reach into.
struct TextBlock {
  static constexpr std::size_t CAPACITY = BLOCK_POSITIONS + LOOKAHEAD_SIZE - 1;
  std::uint64_t start = 0;  // text offset of the first position
  std::size_t size = 0;     // bytes held, from start on
  std::array<std::uint8_t, CAPACITY> bytes;
  std::size_t positions() const { return size < BLOCK_POSITIONS ? size : BLOCK_POSITIONS; }
  // No position of the text lies past this block's. (A block that is not full holds the
  // end of the text, but the last few of its bytes may still be the next block's
  // positions.)
  bool last() const { return size <= BLOCK_POSITIONS; }
};

// Which first bytes' trees a finder keeps.
using TreeShare = std::array<bool, 256>;

class MatchFinder {
 public:
  // Null when the memory cannot be had.
  static std::unique_ptr<MatchFinder> make() noexcept;

  // From now on the finder keeps the trees of `share` only (all of them until set).
  void set_share(const TreeShare& share);
  // Enters the block's positions whose first byte is in the share, making first the
  // deletes and the stores that come before each of them in the encoder's order, and
  // writes their matches to `out`, in text order; returns how many. The blocks of a text
  // must come in order, the first starting at offset 0 (which starts the ring afresh).
  std::size_t run(const TextBlock& block, Match* out);

 private:
  explicit MatchFinder(std::unique_ptr<Dictionary> dict) : dict_(std::move(dict)) {}
  void start(const TextBlock& block);
  std::size_t slide_every_tree(const TextBlock& block, std::size_t from, Match* out);
  bool keeps(int pos) const { return share_[dict_->byte(pos)]; }

  std::size_t slide_share(const TextBlock& block, std::size_t from, Match* out);
  // Notes an entered position, which the slide of step `due` takes out of its tree.
  void delete_at(std::uint64_t due) { pending_[pending_end_++ & PENDING_MASK] = due; }

  std::unique_ptr<Dictionary> dict_;
  TreeShare share_{};
  bool every_tree_ = true;
  int free_pos_ = 0;  // the oldest window byte, which the next byte replaces; the
                      // position entered last lies START_POS past it in the ring

  // A finder with a share of the trees enters only some positions. A branch per
  // position on whether it is one of them would go wrong about as often as the text is
  // unpredictable, so each chunk of a block is first listed (the offsets of its
  // positions in the share, found without a branch) and then only those are entered.
  // Before each insert come, in the encoder's order, the deletes and stores of the
  // slides since the last one: the stores all of them, at once when they are few; the
  // deletes only those of positions this finder entered, which wait in a queue of the
  // steps whose slides take them out (a position entered at step t leaves at step
  // t + 1989, when its ring position is the oldest). A delete reads no bytes and a store
  // changes no links, so only their order against the inserts matters.
  static constexpr std::size_t CHUNK = 4096;
  std::array<std::uint16_t, CHUNK> listed_;
  // At most a window's worth of positions wait to leave at once.
  static constexpr std::size_t PENDING_MASK = 2 * WINDOW_SIZE - 1;
  std::array<std::uint64_t, PENDING_MASK + 1> pending_;
  std::size_t pending_begin_ = 0, pending_end_ = 0;
};

}  // namespace lzh

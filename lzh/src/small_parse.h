// small_parse.h - the small encoder's code: a parse of least cost, block by block.
//
// The stream coded is the text behind the 60 spaces that the exact encoder's window
// holds at the start (its trees hold those 60 positions and no other of the space
// fill), so a match reaches back no farther than the exact encoder's could at the same
// point: to the start of those spaces, and never more than 1988 bytes.
//
// Each round parses the next BLOCK positions and HORIZON more: a shortest path over the
// positions, where a literal leads one position on and a match of each length its
// nearest distance allows leads that far, each step priced by the adaptive code as it
// stood when the round began. The steps up to the first position at or past BLOCK are
// coded (which updates the model), and the next round starts there with new prices;
// the horizon keeps the block's end from cutting a good match short.
//
// The parse can instead be priced, all through, by a fixed model: the one an earlier
// parse of the same text ended with. Using a symbol once more makes its later uses
// cheaper and every other symbol's a little dearer, and summed over the rest of the
// text that comes to what the symbol costs under the final weights; so a parse priced
// by the model it will end with wastes less than one priced by the model of the moment
// (the small encoder repeats it a few times on short texts).
//
// Every position's matches are also offered to the greedy bound (parse_costs.h), which
// the caller compares with the code to know whether the file is surely no larger than
// the exact encoder's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "byte_buffers.h"
#include "huffman_coder.h"
#include "nearest_matches.h"
#include "parse_costs.h"

namespace lzh {

class SmallParse {
 public:
  // Positions coded per round, and how far past them each round looks.
  static constexpr int BLOCK = 512;
  static constexpr int HORIZON = LOOKAHEAD_SIZE;

  SmallParse();

  // Codes the text from `input` with `coder`, whose model (`model`, at its start) it
  // prices from unless `fixed_prices` is given, up to the end of the input; returns
  // how many text bytes it coded. Afterwards bound_bits() is the greedy bound over the
  // same text, and bound_holds() whether it is one (no match search was cut short).
  // With `find_bound` false the bound is left as an earlier parse found it: a parse of
  // the same text again, priced otherwise, has the same bound.
  std::uint64_t code(BufferedSource& input, HuffmanEncoder& coder, const HuffmanModel& model,
                     const HuffmanModel* fixed_prices, bool find_bound);
  std::uint64_t bound_bits() const { return bound_.bits(); }
  bool bound_holds() const { return !matches_.walk_cut(); }

 private:
  static constexpr int SPAN = BLOCK + HORIZON;  // positions parsed per round
  // The flat text buffer keeps the window behind the positions still to be parsed; it
  // is refilled in pieces of REFILL bytes, and has slack for eight-byte reads at its end.
  static constexpr std::size_t KEEP = WINDOW_SIZE + SPAN + LOOKAHEAD_SIZE;
  static constexpr std::size_t REFILL = 64 * 1024;
  static constexpr std::size_t SLACK = 8;

  // Makes the stream's bytes up to `end` (or to the end of the input) lie in the buffer.
  void have_up_to(std::uint64_t end);
  const std::uint8_t* at(std::uint64_t pos) const { return text_.data() + (pos - base_); }
  // Finds the matches of every position up to `end` not yet searched.
  void find_up_to(std::uint64_t end);
  // Parses [start, end) and codes the steps up to the first position at or past
  // `commit`; returns where the coded steps end.
  std::uint64_t parse_and_code(std::uint64_t start, std::uint64_t end, std::uint64_t commit,
                               HuffmanEncoder& coder, const HuffmanModel& model);

  BufferedSource* input_ = nullptr;
  std::vector<std::uint8_t> text_;
  std::uint64_t base_ = 0;     // stream position of text_[0]
  std::uint64_t filled_ = 0;   // the stream's bytes end here so far
  bool ended_ = false;         // the input has ended: filled_ is the stream's end

  NearestMatches matches_;
  GreedyBound bound_;
  // The matches of positions list_start_ to searched_ - 1: those of list_start_ + k lie
  // from match_pool_[list_first_[k]] to match_pool_[list_first_[k + 1]].
  std::vector<NearMatch> match_pool_;
  std::vector<std::uint32_t> list_first_;
  std::uint64_t list_start_ = 0;
  std::uint64_t searched_ = 0;
  bool find_bound_ = true;

  // The shortest path: cost to reach each position of the round, and the step that
  // reaches it (length 1 for a literal) with its distance.
  std::vector<std::uint32_t> cost_;
  std::vector<std::uint8_t> step_length_;
  std::vector<std::uint16_t> step_distance_;
  std::vector<std::uint32_t> path_;
  SymbolPrices prices_;
  const HuffmanModel* fixed_prices_ = nullptr;
};

}  // namespace lzh

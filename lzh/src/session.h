// session.h - everything one coding run works on, in one object the caller owns.
//
// A run never relies on what an earlier run left behind: the drivers reset the model,
// the CRC, the ring and the trees at their start, and make new bit buffers. The storage
// of extra match finders and text blocks, which only an encoder on several threads
// needs, is obtained when first asked for and then kept for later runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "decode_table.h"
#include "dictionary.h"
#include "huffman_model.h"
#include "lzh/lzh.h"
#include "match_finder.h"

namespace lzh {

// Bytes moved per call of the caller's ByteSource / ByteSink.
inline constexpr std::size_t STREAM_BLOCK = 64 * 1024;
// The most threads the encoder's match finding is spread over.
inline constexpr unsigned MAX_FINDER_THREADS = 64;
// Blocks in flight when the finders run on threads of their own: the coder works on the
// oldest while the finders fill the others, each at its own pace.
inline constexpr std::size_t PIPELINE_BLOCKS = 4;

// A block of text and the match of each of its positions. The matches are grouped by
// finder: each finder's, in text order, from first_match[finder] on.
struct FoundBlock {
  TextBlock text;
  std::array<Match, BLOCK_POSITIONS> matches;
  std::array<std::uint32_t, MAX_FINDER_THREADS> first_match;
};

class Session {
 public:
  // finders[0] and blocks[0] are always there (the encoder on one thread needs no more).
  std::vector<std::unique_ptr<MatchFinder>> finders;
  std::vector<std::unique_ptr<FoundBlock>> blocks;
  HuffmanModel model;
  DecodeTable decode_table;
  std::array<std::uint8_t, STREAM_BLOCK> in_buffer{};
  // Output storage, used by one run at a time. An encoder's sink buffers its first
  // STREAM_BLOCK bytes; the decoder writes its text straight into it, behind a window's
  // worth of history, with room past the block for a match that ends beyond it.
  static constexpr std::size_t OUTPUT_SLACK = 128;
  std::array<std::uint8_t, WINDOW_SIZE + STREAM_BLOCK + OUTPUT_SLACK> output{};
  std::span<std::uint8_t> out_buffer() { return std::span(output).first(STREAM_BLOCK); }

  // Obtains what is missing of `finder_count` finders and `block_count` blocks, as far as
  // memory allows; never gives back what is there. Returns false when not all could be had.
  bool reserve(std::size_t finder_count, std::size_t block_count) noexcept;
};

}  // namespace lzh

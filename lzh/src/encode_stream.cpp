// encode_stream.cpp - the compressor: file layout and the step loop over found matches.
//
// The file is the CRC word (when crc_mode), the text's length as 32 bits little-endian,
// then the code (container.h); the text bytes are never folded into the CRC.
//
// Each step codes the match that the dictionary's insert of the step's position found
// (cut to what is left of the look-ahead) or, when it is 2 bytes or shorter, one
// literal; then it moves on by that many positions. The inserts and deletes themselves
// do not depend on the steps, so the match finder (match_pipeline.h) runs them for
// every position ahead of this loop, on this thread or on several.
#include <algorithm>
#include <cstdint>

#include "byte_buffers.h"
#include "container.h"
#include "huffman_coder.h"
#include "lzh/lzh.h"
#include "match_pipeline.h"
#include "session.h"
#include "small_encoder.h"

namespace lzh {

namespace {

// Codes the steps that begin in one block. `covered` counts the positions still inside
// the previous step's match, which may reach into this block. `matches` hands out the
// match of each of the block's positions, in order: take() the match of a position that
// begins a step, skip() one that a match covers (whose match is never looked at).
template <class Matches>
void code_block(const TextBlock& text, Matches matches, HuffmanEncoder& coder, std::size_t& covered_so_far) {
  const std::size_t positions = text.positions();
  std::size_t covered = covered_so_far;
  for (std::size_t i = 0; i < positions; ++i) {
    if (covered != 0) {
      --covered;
      matches.skip(i);
      continue;
    }
    const Match match = matches.take(i);
    // The look-ahead holds 60 bytes, fewer at the end of the text.
    const std::size_t look_len = std::min<std::size_t>(text.size - i, LOOKAHEAD_SIZE);
    const std::size_t length = std::min<std::size_t>(match.length, look_len);
    if (length <= MATCH_THRESHOLD) {
      coder.encode_char(text.bytes[i]);
    } else {
      coder.encode_char(length_symbol(static_cast<int>(length)));
      coder.encode_position(match.position);
      covered = length - 1;
    }
  }
  covered_so_far = covered;
}

// One finder: the matches are in text order.
struct InTextOrder {
  const Match* matches;
  void skip(std::size_t) {}
  Match take(std::size_t i) const { return matches[i]; }
};

// Several: each finder's matches are in text order, from where that finder's part
// begins; a position's first byte tells whose part its match is in.
struct ByFinder {
  const FoundBlock& block;
  const std::array<std::uint8_t, 256>& keeper;
  std::array<std::uint32_t, MAX_FINDER_THREADS> next;
  void skip(std::size_t i) { ++next[keeper[block.text.bytes[i]]]; }
  Match take(std::size_t i) { return block.matches[next[keeper[block.text.bytes[i]]]++]; }
};

void code_block(const FoundBlock& block, const MatchPipeline& pipeline, HuffmanEncoder& coder,
                std::size_t& covered) {
  if (pipeline.thread_count() == 0)
    code_block(block.text, InTextOrder{block.matches.data()}, coder, covered);
  else
    code_block(block.text, ByFinder{block, pipeline.keeper(), block.first_match}, coder, covered);
}

}  // namespace

Status encode_stream(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                     bool crc_mode, const EncodeOptions& options) {
  if (text_size > 0xFFFFFFFFu) return Status::too_large;
  if (options.encoder == Encoder::small) return encode_small(session, text, text_size, out, crc_mode, options);

  std::uint16_t crc = 0;
  BufferedSink sink(out, session.out_buffer());
  BufferedSource input(text, session.in_buffer, text_size);

  if (!put_file_start(sink, crc, static_cast<std::uint32_t>(text_size), crc_mode)) return Status::write_failed;

  session.model.huff_start();
  HuffmanEncoder coder(session.model, crc, sink);
  bool coded = false;
  {
    MatchPipeline matches(session, input, options.threads);
    std::size_t covered = 0;
    while (const FoundBlock* block = matches.next()) {
      coded = coded || block->text.positions() != 0;
      code_block(*block, matches, coder, covered);
      if (coder.failed()) return Status::write_failed;
    }
  }
  // An empty text is coded all the same: one literal, the zero byte that the look-ahead
  // holds before any text is read.
  if (!coded) coder.encode_char(0);
  coder.encode_end();

  if (coder.failed()) return Status::write_failed;
  return put_file_end(sink, crc, crc_mode);
}

}  // namespace lzh

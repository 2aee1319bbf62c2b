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
#include "portable.h"
#include "session.h"
#include "small_encoder.h"

namespace lzh {

namespace {

// Codes the steps that begin in one block. `covered` counts the positions still inside
// the previous step's match, which may reach into this block. `matches` hands out the
// match of each of the block's positions, in order: take() the match of a position that
// begins a step, skip() the positions a match covers (whose matches are never looked at).
template <class Matches>
void code_block(const TextBlock& text, Matches& matches, HuffmanEncoder& coder, std::size_t& covered) {
  const std::size_t positions = text.positions();
  std::size_t i = std::min(covered, positions);
  matches.skip(0, i);
  covered -= i;
  while (i < positions) {
    const Match match = matches.take(i);
    // A match never runs past the text's end.
    const std::size_t look_len = std::min<std::size_t>(text.size - i, LOOKAHEAD_SIZE);
    const std::size_t length = std::min<std::size_t>(match.length, look_len);
    if (length <= MATCH_THRESHOLD) {
      coder.encode_char(text.bytes[i]);
      ++i;
    } else {
      coder.encode_char(length_symbol(static_cast<int>(length)));
      coder.encode_position(match.position);
      const std::size_t end = std::min(i + length, positions);
      matches.skip(i + 1, end);
      covered = i + length - end;
      i = end;
    }
  }
}

// The matches of one finder, in text order.
struct InTextOrder {
  const Match* matches;
  void skip(std::size_t, std::size_t) {}
  Match take(std::size_t i) const { return matches[i]; }
};

// The matches of several finders, each finder's in text order from its first_match on:
// a position's match is the next one of the finder that keeps its first byte's tree.
struct ByFinder {
  void skip(std::size_t from, std::size_t to) {
    if (finder_count <= 8) {
      // One word counts the run, a byte per finder: a run is at most 59 positions, so no
      // byte overflows.
      std::uint64_t counts = 0;
      for (std::size_t j = from; j < to; ++j) counts += keeper_lane[block.text.bytes[j]];
      for (unsigned f = 0; f < finder_count; ++f) next[f] += static_cast<std::uint32_t>((counts >> (8 * f)) & 0xFF);
    } else {
      for (std::size_t j = from; j < to; ++j) ++next[keeper[block.text.bytes[j]]];
    }
  }
  Match take(std::size_t i) {
    const std::uint32_t k = next[keeper[block.text.bytes[i]]]++;
    // The matches come from the finders' caches: ask for the next ones early.
    prefetch(block.matches.data() + k + PREFETCH_AHEAD);
    return block.matches[k];
  }
  static constexpr std::size_t PREFETCH_AHEAD = 48;

  const FoundBlock& block;
  const std::array<std::uint8_t, 256>& keeper;
  const std::array<std::uint64_t, 256>& keeper_lane;
  unsigned finder_count;
  std::array<std::uint32_t, MAX_FINDER_THREADS> next;
};

void code_block(const FoundBlock& block, const MatchPipeline& pipeline, HuffmanEncoder& coder,
                std::size_t& covered) {
  if (pipeline.thread_count() == 0) {
    InTextOrder matches{block.matches.data()};
    code_block(block.text, matches, coder, covered);
  } else {
    ByFinder matches{block, pipeline.keeper(), pipeline.keeper_lane(), pipeline.thread_count(), block.first_match};
    code_block(block.text, matches, coder, covered);
  }
}

// Counts what the caller's source gives, from its latest restart on: a source that ends
// before text_size bytes has made a file whose length field promises more than it holds.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(ByteSource& source) : source_(source) {}
  std::size_t read(std::uint8_t* data, std::size_t n) override {
    const std::size_t got = source_.read(data, n);
    count += got;
    return got;
  }
  bool restart() override {
    if (!source_.restart()) return false;
    count = 0;
    return true;
  }
  std::uint64_t count = 0;

 private:
  ByteSource& source_;
};

Status encode_exact(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                    bool crc_mode, const EncodeOptions& options) {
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

}  // namespace

Status encode_stream(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                     bool crc_mode, const EncodeOptions& options) {
  if (text_size > 0xFFFFFFFFu) return Status::too_large;
  CountingSource counted(text);
  const Status status = options.encoder == Encoder::small
                            ? encode_small(session, counted, text_size, out, crc_mode, options)
                            : encode_exact(session, counted, text_size, out, crc_mode, options);
  return status == Status::ok && counted.count < text_size ? Status::short_text : status;
}

}  // namespace lzh

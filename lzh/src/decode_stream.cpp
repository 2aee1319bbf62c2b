// decode_stream.cpp - the expander: CRC word, length field, then symbols until the
// text is out.
//
// The ring starts as the encoder's (spaces at 0 to 1987, output from 1988 on) and is
// read modulo 2048. The text is decoded into one run of memory with the ring's content
// just before it, so a match reads its source a distance back with no wrap: the 60
// bytes at 1988 to 2047 (zeros), then the spaces, then the text. A match is always
// copied whole and as if byte by byte, so a source that overlaps its own output repeats
// it. The CRC covers the length field and every byte the bit reader takes, which for an
// intact file is one byte past the code: the end, not folded. A stream whose code would
// need bits past its end is damaged; decoding stops at the first symbol that used such
// bits.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "assertions.h"
#include "byte_buffers.h"
#include "crc16.h"
#include "huffman_coder.h"
#include "lzh/lzh.h"
#include "session.h"

namespace lzh {

namespace {

// Copies a match of `length` bytes (3 to 60) from `distance` bytes back (1 to 2048) to
// `to`. From 8 bytes back on it moves 8 bytes at a time, in order, each piece read only
// after what it overlaps has been written; it may write up to 13 bytes past the match,
// which the next symbols overwrite before anything reads them.
inline void copy_match(std::uint8_t* to, unsigned distance, unsigned length) {
  LZH_ASSERT(distance >= 1 && distance <= WINDOW_SIZE && length >= MATCH_THRESHOLD + 1 && length <= LOOKAHEAD_SIZE);
  const std::uint8_t* const from = to - distance;
  if (distance >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + 8, from + 8, 8);
    for (unsigned k = 16; k < length; k += 8) std::memcpy(to + k, from + k, 8);
  } else {
    for (unsigned k = 0; k < length; ++k) to[k] = from[k];  // a near source repeats
  }
}

}  // namespace

Status decode_stream(Session& session, ByteSource& code, ByteSink& out, bool crc_mode,
                     std::uint64_t* stream_size) {
  BufferedSource input(code, session.in_buffer);
  const std::uint64_t header = crc_mode ? 6 : 4;

  std::uint16_t stored_crc = 0;
  if (crc_mode) {
    const int low = input.get();
    const int high = input.get();
    if (high == END_OF_STREAM) return Status::damaged;
    stored_crc = static_cast<std::uint16_t>(low | (high << 8));
  }
  std::uint16_t crc = 0;
  std::uint32_t text_size = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = crc_getc(crc, input);
    if (c == END_OF_STREAM) return Status::damaged;
    text_size |= static_cast<std::uint32_t>(c) << (8 * i);
  }
  session.model.huff_start();
  if (text_size == 0) {
    // Nothing to decode; only where the stream ends is looked for: behind the one
    // literal that an encoder codes for the empty text, when its code is there whole.
    if (stream_size != nullptr) {
      HuffmanDecoder first(session.model, session.decode_table, crc, input, false);
      first.decode_char();
      *stream_size = header + (first.used_past_end() ? 0 : first.code_bytes());
    }
    return Status::ok;
  }

  std::uint8_t* const text = session.output.data();
  std::fill(text, text + LOOKAHEAD_SIZE, std::uint8_t{0});
  std::fill(text + LOOKAHEAD_SIZE, text + WINDOW_SIZE, std::uint8_t{0x20});
  std::uint8_t* const block = text + WINDOW_SIZE;
  std::uint8_t* const block_end = block + STREAM_BLOCK;
  static_assert(Session::OUTPUT_SLACK >= 64, "a match that begins in the block may write 63 bytes past its end");

  HuffmanDecoder coder(session.model, session.decode_table, crc, input, crc_mode);  // the CRC is only checked in crc_mode
  std::uint8_t* next = block;
  std::uint64_t left = text_size;  // the text still to come from the block's start on
  for (;;) {
    // The block fills up, or the text ends in it (a last match may run past the end).
    std::uint8_t* const stop = left < STREAM_BLOCK ? block + left : block_end;
    while (next < stop) {
      const int symbol = coder.decode_char();
      if (symbol < 256) {
        if (coder.used_past_end()) break;
        *next++ = static_cast<std::uint8_t>(symbol);
      } else {
        // The position has 12 bits; the ring takes it modulo its size.
        const unsigned distance = (coder.decode_position() & WINDOW_MASK) + 1;
        if (coder.used_past_end()) break;
        const auto length = static_cast<unsigned>(symbol_length(symbol));
        copy_match(next, distance, length);
        next += length;
      }
    }
    if (coder.used_past_end() || static_cast<std::uint64_t>(next - block) >= left) break;
    // Hand the block on and keep its last window's worth as the history.
    if (!out.write(block, static_cast<std::size_t>(next - block))) return Status::write_failed;
    left -= static_cast<std::uint64_t>(next - block);
    std::memmove(text, next - WINDOW_SIZE, WINDOW_SIZE);
    next = block;
  }
  if (next != block && !out.write(block, static_cast<std::size_t>(next - block))) return Status::write_failed;
  if (coder.used_past_end()) return Status::damaged;
  if (stream_size != nullptr) *stream_size = header + coder.code_bytes();
  if (crc_mode && coder.crc() != stored_crc) return Status::crc_mismatch;
  return Status::ok;
}

}  // namespace lzh

// encode_stream.cpp - the compressor: file layout, ring start state and the step loop.
//
// The file is the CRC word (when crc_mode), the text's length as 32 bits little-endian,
// then the code (container.h); the text bytes are never folded into the CRC.
//
// The ring starts with spaces at 0 to 1987 (nothing else: the repeated tail keeps its
// zeros until real bytes land below 59), and coding starts at 1988. Each step codes
// the latest insert's match (cut to what is left of the look-ahead) or, when it is 2
// bytes or shorter, one literal; then it slides the window by that many bytes.
#include <algorithm>
#include <cstdint>

#include "byte_buffers.h"
#include "container.h"
#include "huffman_coder.h"
#include "lzh/lzh.h"
#include "session.h"
#include "small_encoder.h"

namespace lzh {

Status encode_stream(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                     bool crc_mode, const EncodeOptions& options) {
  if (text_size > 0xFFFFFFFFu) return Status::too_large;
  if (options.encoder == Encoder::small) return encode_small(session, text, text_size, out, crc_mode, options);
  Dictionary& dict = *session.dictionary;
  std::uint8_t* const text_buf = dict.text_buf.data();
  dict.text_buf.fill(0);

  std::uint16_t crc = 0;
  BufferedSink sink(out, session.out_buffer);
  BufferedSource input(text, session.in_buffer, text_size);

  if (!put_file_start(sink, crc, static_cast<std::uint32_t>(text_size), crc_mode)) return Status::write_failed;

  session.model.huff_start();
  dict.tree_init();
  int free_pos = 0;
  int look_pos = START_POS;
  std::fill(text_buf, text_buf + START_POS, std::uint8_t{0x20});
  int look_len = 0;
  for (; look_len < LOOKAHEAD_SIZE; ++look_len) {
    const int c = input.get();
    if (c == END_OF_STREAM) break;
    text_buf[START_POS + look_len] = static_cast<std::uint8_t>(c);
  }
  for (int i = 1; i <= LOOKAHEAD_SIZE; ++i) dict.tree_insert(START_POS - i);
  dict.tree_insert(START_POS);

  HuffmanEncoder coder(session.model, crc, sink);
  do {
    int& match_length = dict.match_length;
    if (match_length > look_len) match_length = look_len;
    if (match_length <= MATCH_THRESHOLD) {
      match_length = 1;
      coder.encode_char(text_buf[look_pos]);
    } else {
      coder.encode_char(length_symbol(match_length));
      coder.encode_position(dict.match_position);
    }
    const int step = match_length;
    int done = 0;
    for (; done < step; ++done) {
      const int c = input.get();
      if (c == END_OF_STREAM) break;
      dict.tree_delete(free_pos);
      text_buf[free_pos] = static_cast<std::uint8_t>(c);
      if (free_pos < LOOKAHEAD_SIZE - 1) text_buf[free_pos + WINDOW_SIZE] = static_cast<std::uint8_t>(c);
      free_pos = (free_pos + 1) & WINDOW_MASK;
      look_pos = (look_pos + 1) & WINDOW_MASK;
      dict.tree_insert(look_pos);
    }
    // The input is exhausted: the look-ahead shrinks; once it is empty nothing is entered.
    for (; done < step; ++done) {
      dict.tree_delete(free_pos);
      free_pos = (free_pos + 1) & WINDOW_MASK;
      look_pos = (look_pos + 1) & WINDOW_MASK;
      if (--look_len != 0) dict.tree_insert(look_pos);
    }
    if (coder.failed()) return Status::write_failed;
  } while (look_len > 0);
  coder.encode_end();

  if (coder.failed()) return Status::write_failed;
  return put_file_end(sink, crc, crc_mode);
}

}  // namespace lzh

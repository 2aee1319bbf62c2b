// decode_stream.cpp - the expander: CRC word, length field, then symbols until the
// text is out.
//
// The ring starts as the encoder's (spaces at 0 to 1987, output from 1988 on) and is
// read modulo 2048. A match is always copied whole and as if byte by byte, so a source
// that overlaps its own output repeats it. The CRC covers the length field and every byte
// the bit reader takes, which for an intact file is one byte past the code: the end,
// not folded. A stream whose code would need bits past its end is damaged; decoding
// stops at the first symbol that used such bits.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "byte_buffers.h"
#include "crc16.h"
#include "huffman_coder.h"
#include "lzh/lzh.h"
#include "session.h"

namespace lzh {

namespace {

// Copies n bytes (3 to 60: a library call would cost more than the copy) between
// blocks that do not overlap, touching no byte outside them. The last piece overlaps
// the one before it rather than ending in a loop over single bytes.
inline void copy_short(std::uint8_t* to, const std::uint8_t* from, unsigned n) {
  if (n >= 8) {
    for (unsigned k = 0; k + 8 < n; k += 8) std::memcpy(to + k, from + k, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  }
}

}  // namespace

Status decode_stream(Session& session, ByteSource& code, ByteSink& out, bool crc_mode) {
  BufferedSource input(code, session.in_buffer);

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
  if (text_size == 0) return Status::ok;

  session.model.huff_start();
  std::uint8_t* const ring = session.window.data();
  session.window.fill(0);
  std::fill(ring, ring + START_POS, std::uint8_t{0x20});

  BufferedSink sink(out, session.out_buffer);
  HuffmanDecoder coder(session.model, crc, input, crc_mode);  // the CRC is only checked in crc_mode
  unsigned out_pos = START_POS;
  // 64 bits wide: a last match may run past text_size, and must not wrap the count.
  std::uint64_t out_count = 0;
  while (out_count < text_size) {
    const int symbol = coder.decode_char();
    if (symbol < 256) {
      if (coder.used_past_end()) break;
      sink.put(static_cast<std::uint8_t>(symbol));
      ring[out_pos] = static_cast<std::uint8_t>(symbol);
      out_pos = (out_pos + 1) & WINDOW_MASK;
      ++out_count;
    } else {
      const unsigned back = coder.decode_position();
      if (coder.used_past_end()) break;
      const unsigned from = (out_pos - back - 1) & WINDOW_MASK;
      const auto length = static_cast<unsigned>(symbol_length(symbol));
      std::uint8_t* const dest = sink.room(length);
      if (dest == nullptr) return Status::write_failed;
      if (from + length <= WINDOW_SIZE && out_pos + length <= WINDOW_SIZE &&
          (from + length <= out_pos || out_pos + length <= from)) {
        // Neither end wraps and the two do not overlap: eight bytes at a time.
        copy_short(dest, ring + from, length);
        copy_short(ring + out_pos, dest, length);
      } else {
        for (unsigned k = 0; k < length; ++k) {  // byte by byte: a near source repeats
          const std::uint8_t byte = ring[(from + k) & WINDOW_MASK];
          dest[k] = byte;
          ring[(out_pos + k) & WINDOW_MASK] = byte;
        }
      }
      out_pos = (out_pos + length) & WINDOW_MASK;
      sink.commit(length);
      out_count += static_cast<unsigned>(length);
    }
    if (sink.failed()) return Status::write_failed;
  }
  if (!sink.flush()) return Status::write_failed;
  if (coder.used_past_end()) return Status::damaged;
  if (crc_mode && coder.crc() != stored_crc) return Status::crc_mismatch;
  return Status::ok;
}

}  // namespace lzh

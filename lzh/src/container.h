// container.h - the frame around the code: the CRC word and the length field, written
// the same way by both encoders.
//
// The CRC word (when crc_mode) goes out first as a zero placeholder and is written over
// once the code is out; the length field's four bytes are folded into the CRC but
// written plainly.
#pragma once

#include <cstdint>

#include "byte_buffers.h"
#include "crc16.h"
#include "lzh/lzh.h"

namespace lzh {

// The placeholder and the length field; false when the sink refused them.
inline bool put_file_start(BufferedSink& sink, std::uint16_t& crc, std::uint32_t text_size, bool crc_mode) {
  if (crc_mode) {
    const std::uint8_t placeholder[2] = {0, 0};
    sink.put_block(placeholder, 2);
  }
  std::uint8_t length_field[4];
  for (int i = 0; i < 4; ++i) {
    length_field[i] = static_cast<std::uint8_t>(text_size >> (8 * i));
    crc_fold(crc, length_field[i]);
  }
  return sink.put_block(length_field, 4);
}

// After the last code byte: hands everything on and writes the CRC word over the
// placeholder.
inline Status put_file_end(BufferedSink& sink, std::uint16_t crc, bool crc_mode) {
  if (!sink.flush()) return Status::write_failed;
  if (crc_mode) {
    const std::uint8_t word[2] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
    if (!sink.rewrite_start(word, 2)) return Status::write_failed;
  }
  return Status::ok;
}

}  // namespace lzh

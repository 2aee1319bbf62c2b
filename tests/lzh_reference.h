// lzh_reference.h - a plain, unoptimised transcription of the compressed format, kept
// only in the tests: the library's faster code must give the same bytes and the same
// decisions as this one, on every input.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "lzh/lzh.h"

namespace lzh_reference {

// The whole compressed file for `text`.
std::vector<std::uint8_t> compress(std::span<const std::uint8_t> text, bool crc_mode);

struct Expanded {
  lzh::Status status = lzh::Status::ok;
  std::vector<std::uint8_t> text;  // what was written before the run ended
};
// Expands a whole compressed file; stops at the first symbol that needed bits past the end.
Expanded expand(std::span<const std::uint8_t> code, bool crc_mode);

}  // namespace lzh_reference

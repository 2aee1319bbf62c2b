// lzh_roundtrip_fuzz.cpp - arbitrary text, compressed and expanded, must come back whole.
//
// Both forms of the file are made, with and without the CRC word; they must hold the
// same code, and each must expand to the text with its CRC check passing. The encoder on
// three threads must write the same bytes as on one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  std::vector<std::uint8_t> plain, guarded;
  if (lzh::compress(text, false, plain) != lzh::Status::ok) std::abort();
  if (lzh::compress(text, true, guarded) != lzh::Status::ok) std::abort();
  if (guarded.size() != plain.size() + 2 ||
      !std::equal(plain.begin(), plain.end(), guarded.begin() + 2))
    std::abort();
  std::vector<std::uint8_t> threaded;
  if (lzh::compress(text, false, threaded, {.threads = 3}) != lzh::Status::ok || threaded != plain) std::abort();
  for (bool crc_mode : {false, true}) {
    std::vector<std::uint8_t> back;
    if (lzh::expand(crc_mode ? guarded : plain, crc_mode, back) != lzh::Status::ok) std::abort();
    if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
  }
  return 0;
}

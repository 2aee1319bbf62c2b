// lzh_small_fuzz.cpp - arbitrary text through the small encoder: its file must expand to
// the text (with its CRC check passing) and be no larger than the exact encoder's file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  std::vector<std::uint8_t> small, exact, back;
  if (lzh::compress(text, true, small, {.encoder = lzh::Encoder::small}) != lzh::Status::ok) std::abort();
  if (lzh::compress(text, true, exact) != lzh::Status::ok) std::abort();
  if (small.size() > exact.size()) std::abort();
  if (lzh::expand(small, true, back) != lzh::Status::ok) std::abort();
  if (back.size() != size || !std::equal(back.begin(), back.end(), data)) std::abort();
  return 0;
}

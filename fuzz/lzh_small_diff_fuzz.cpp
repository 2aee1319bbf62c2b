// lzh_small_diff_fuzz.cpp - arbitrary text through the small encoder, checked against the
// plain transcription kept in the tests, which has no small encoder of its own: the
// transcription's decoder must read the small file back to the text with its CRC word
// matching, and the file must be no larger than the transcription's own (the exact
// encoder's) for the same text. Otherwise the target aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"
#include "tests/lzh_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  std::vector<std::uint8_t> small;
  if (lzh::compress(text, true, small, {.encoder = lzh::Encoder::small}) != lzh::Status::ok) std::abort();
  const lzh_reference::Expanded back = lzh_reference::expand(small, true);
  if (back.status != lzh::Status::ok || !std::ranges::equal(back.text, text)) std::abort();
  if (small.size() > lzh_reference::compress(text, true).size()) std::abort();
  return 0;
}

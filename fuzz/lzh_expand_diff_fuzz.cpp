// lzh_expand_diff_fuzz.cpp - arbitrary bytes expanded by the codec and by the plain
// transcription kept in the tests, with and without the CRC word: the two must give the
// same status and the same text, byte for byte (the text written before a damaged end
// included), or the target aborts.
//
// No output cap is needed: each symbol takes at least one bit and gives at most 60
// bytes, so a file of n bytes expands to at most 480 n, whatever its length field says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"
#include "tests/lzh_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  for (bool crc_mode : {false, true}) {
    std::vector<std::uint8_t> text;
    const lzh::Status status = lzh::expand(file, crc_mode, text);
    const lzh_reference::Expanded reference = lzh_reference::expand(file, crc_mode);
    if (status != reference.status || text != reference.text) std::abort();
  }
  return 0;
}

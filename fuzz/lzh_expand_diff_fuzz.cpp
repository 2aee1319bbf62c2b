// lzh_expand_diff_fuzz.cpp - arbitrary bytes expanded by the codec and by the plain
// transcription kept in the tests, with and without the CRC word, or the target aborts:
//   - through a sink (the decoder itself), the same status and the same text, byte for
//     byte, the text written before a damaged end included;
//   - into a vector, the same status; the same text too, unless the call refused the
//     file before decoding (its length field asks for more than any code of its size
//     gives), which leaves the vector empty and must be damage the transcription finds.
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

namespace {

class AppendingSink final : public lzh::ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t n) override {
    text.insert(text.end(), data, data + n);
    return true;
  }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return false; }
  std::vector<std::uint8_t> text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  for (bool crc_mode : {false, true}) {
    const lzh_reference::Expanded reference = lzh_reference::expand(file, crc_mode);
    AppendingSink sink;
    if (lzh::expand(file, crc_mode, sink) != reference.status || sink.text != reference.text) std::abort();
    std::vector<std::uint8_t> whole;
    if (lzh::expand(file, crc_mode, whole) != reference.status) std::abort();
    if (whole != reference.text && !(whole.empty() && reference.status == lzh::Status::damaged)) std::abort();
  }
  return 0;
}

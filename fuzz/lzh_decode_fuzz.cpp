// lzh_decode_fuzz.cpp - arbitrary bytes into the decoder, with and without the CRC word.
//
// A length field can ask for up to 4 GiB of text, so the sink refuses everything past
// OUTPUT_CAP: the decoder must then stop with write_failed, and on no input may it read
// or write out of bounds, loop without end, or claim success for less text than asked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "lzh/lzh.h"

namespace {

constexpr std::size_t OUTPUT_CAP = 1 << 20;

class CappedSink final : public lzh::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t n) override {
    if (n > OUTPUT_CAP - written_) return false;
    written_ += n;
    return true;
  }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return false; }
  std::size_t written() const { return written_; }

 private:
  std::size_t written_ = 0;
};

// The text length the file's length field gives, or nothing when the field is cut short.
bool length_field(std::span<const std::uint8_t> file, bool crc_mode, std::uint32_t& length) {
  const std::size_t at = crc_mode ? 2 : 0;
  if (file.size() < at + 4) return false;
  length = 0;
  for (int i = 3; i >= 0; --i) length = (length << 8) | file[at + static_cast<std::size_t>(i)];
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  for (bool crc_mode : {false, true}) {
    CappedSink sink;
    const lzh::Status status = lzh::expand(file, crc_mode, sink);
    std::uint32_t length = 0;
    const bool whole_field = length_field(file, crc_mode, length);
    switch (status) {
      case lzh::Status::ok:
      case lzh::Status::crc_mismatch:
        // Decoded whole: at least the length asked for (a last match may run past it).
        if (!whole_field || sink.written() < length) std::abort();
        if (status == lzh::Status::crc_mismatch && (!crc_mode || length == 0)) std::abort();
        break;
      case lzh::Status::damaged:
        break;
      case lzh::Status::write_failed:
        if (length <= OUTPUT_CAP - 60) std::abort();   // refused only past the cap
        break;
      case lzh::Status::too_large:
      case lzh::Status::short_text:
        std::abort();   // an encoder's answers only
      case lzh::Status::no_memory:
      case lzh::Status::output_too_small:
        std::abort();   // the vector expand's answers only
    }
  }
  return 0;
}

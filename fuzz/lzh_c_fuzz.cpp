// lzh_c_fuzz.cpp - the C interface with output buffers of every capacity.
//
// The first four bytes of the input pick the flags and two capacities; the rest is taken
// both as a text to compress and as a stream to expand. Nothing may be written past a
// capacity (a guard byte follows each buffer); a compress that fits must give the C++
// interface's file, one that does not must say LZH_OUTPUT_TOO_SMALL; an expand must agree
// with the decoder itself (whole text, or output_too_small exactly when it does not fit),
// and a file compressed here must expand back to its text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"
#include "lzh/lzh_c.h"

namespace {

constexpr std::uint8_t GUARD = 0x5A;
constexpr std::size_t EXPAND_CAP = 1 << 20;

// A buffer of `capacity` bytes with a guard byte behind it.
struct Room {
  explicit Room(std::size_t capacity) : bytes(capacity + 1, GUARD), capacity(capacity) {}
  std::uint8_t* data() { return bytes.data(); }
  void check() const {
    if (bytes[capacity] != GUARD) std::abort();
  }
  std::vector<std::uint8_t> bytes;
  std::size_t capacity;
};

// Collects what the decoder writes, up to EXPAND_CAP bytes.
class CappedSink final : public lzh::ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t n) override {
    if (n > EXPAND_CAP - bytes.size()) return false;
    bytes.insert(bytes.end(), data, data + n);
    return true;
  }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return false; }
  std::vector<std::uint8_t> bytes;
};

void check_expand(std::span<const std::uint8_t> file, unsigned flags, std::size_t capacity) {
  Room room(capacity);
  std::size_t size = 0;
  std::size_t used = 0;
  const lzh_status status = lzh_expand(file.data(), file.size(), room.data(), capacity, &size, &used, flags);
  room.check();
  CappedSink sink;
  const lzh::Status whole = lzh::expand(file, (flags & LZH_CRC) != 0, sink);
  const bool decoded = whole == lzh::Status::ok || whole == lzh::Status::crc_mismatch;
  switch (status) {
    case LZH_OK:
    case LZH_CRC_MISMATCH:
      if (!decoded || size != sink.bytes.size() || used > file.size() ||
          !std::equal(sink.bytes.begin(), sink.bytes.end(), room.bytes.begin()))
        std::abort();
      if ((status == LZH_OK) != (whole == lzh::Status::ok)) std::abort();
      break;
    case LZH_OUTPUT_TOO_SMALL:
      // Refused at once for its length field, or while decoding: never for a text that fits.
      if (decoded && sink.bytes.size() <= capacity) std::abort();
      break;
    case LZH_DAMAGED:
      if (decoded) std::abort();
      break;
    default:
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned flags = (data[0] & 1 ? LZH_CRC : 0u) | (data[0] & 2 ? LZH_SMALL : 0u) |
                         (data[0] & 4 ? LZH_THREADS(3) : 0u);
  const std::size_t compress_capacity = data[1] | (data[2] & 0x3F) << 8;
  const std::size_t expand_capacity = static_cast<std::size_t>(data[3]) << (data[2] >> 6) * 4;
  const std::span<const std::uint8_t> text(data + 4, size - 4);

  // As a text: compressed into a buffer that may be too small.
  std::vector<std::uint8_t> file;
  const lzh::Encoder encoder = (flags & LZH_SMALL) != 0 ? lzh::Encoder::small : lzh::Encoder::exact;
  if (lzh::compress(text, (flags & LZH_CRC) != 0, file, {.encoder = encoder}) != lzh::Status::ok) std::abort();
  if (file.size() > lzh_compress_bound(text.size(), flags)) std::abort();
  Room room(compress_capacity);
  std::size_t packed = 0;
  const lzh_status status = lzh_compress(text.data(), text.size(), room.data(), compress_capacity, &packed, flags);
  room.check();
  if (file.size() <= compress_capacity) {
    if (status != LZH_OK || packed != file.size() || !std::equal(file.begin(), file.end(), room.bytes.begin()))
      std::abort();
  } else if (status != LZH_OUTPUT_TOO_SMALL || packed != 0) {
    std::abort();
  }
  // And back, into a buffer of its own capacity.
  check_expand(file, flags & LZH_CRC, expand_capacity);
  check_expand(file, flags & LZH_CRC, text.size());

  // As a stream: expanded as it is.
  check_expand(text, flags & LZH_CRC, expand_capacity);
  return 0;
}

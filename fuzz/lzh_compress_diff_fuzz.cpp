// lzh_compress_diff_fuzz.cpp - arbitrary text compressed by the exact encoder and by the
// plain transcription kept in the tests: the files must agree byte for byte, or the
// target aborts. Without the CRC word the encoder runs on the calling thread alone, with
// it on three match-finding threads, so both ways of finding matches meet the transcription.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "lzh/lzh.h"
#include "tests/lzh_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  for (bool crc_mode : {false, true}) {
    std::vector<std::uint8_t> file;
    const lzh::Status status = lzh::compress(text, crc_mode, file, {.threads = crc_mode ? 3u : 1u});
    if (status != lzh::Status::ok || file != lzh_reference::compress(text, crc_mode)) std::abort();
  }
  return 0;
}

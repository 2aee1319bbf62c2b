// paired_variant.cpp - one build of the codec as paired.sh links it: compiled with the
// namespace lzh renamed (-Dlzh=...) and PAIRED_VARIANT naming this file's own, so that
// two builds of the codec live side by side in one program.
#include <chrono>
#include <cstdint>
#include <vector>

#include "lzh/lzh.h"

namespace PAIRED_VARIANT {

using Clock = std::chrono::steady_clock;

// Milliseconds one call took; `out` receives what it wrote.
double compress_ms(const std::vector<std::uint8_t>& text, bool crc_mode, unsigned threads,
                   std::vector<std::uint8_t>& out) {
  const auto start = Clock::now();
  if (lzh::compress(text, crc_mode, out, {.threads = threads}) != lzh::Status::ok) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double expand_ms(const std::vector<std::uint8_t>& code, bool crc_mode, unsigned,
                 std::vector<std::uint8_t>& out) {
  out.clear();
  const auto start = Clock::now();
  if (lzh::expand(code, crc_mode, out) != lzh::Status::ok) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace PAIRED_VARIANT

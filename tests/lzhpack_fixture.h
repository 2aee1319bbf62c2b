// lzhpack_fixture.h - running the built lzhpack (with the encoder LZHPACK_ENCODER
// chooses), and the texts and compressed files the
// end-to-end tests give it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "tests/support/test_support.h"

namespace lzhpack_test {

using test_support::Limit;
using test_support::ScopedEnv;

inline int lzhpack(const std::vector<std::string>& args, const std::string& dir,
                   const std::vector<Limit>& limits = {}) {
  test_support::RunResult result = test_support::run_program(LZHPACK_PATH, args, dir, limits);
  EXPECT_EQ(result.output, "") << "the program prints nothing";
  EXPECT_FALSE(result.timed_out) << "lzhpack did not end";
  return result.exit_status;
}

inline std::string compressed(const std::string& text, bool crc_mode,
                              lzh::Encoder encoder = lzh::Encoder::exact) {
  std::vector<std::uint8_t> out;
  EXPECT_EQ(lzh::compress({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                          crc_mode, out, {.encoder = encoder}),
            lzh::Status::ok);
  return {out.begin(), out.end()};
}

// A message of real-looking text, long enough for many matches and model rebuilds.
inline std::string message_text(std::size_t lines) {
  std::string text;
  std::mt19937 rng(7);
  const char* words[] = {"packet", "radio", "BBS", "forward", "mail", "73", "de", "F6ABC",
                         "route", "node", "the", "and", "message", "bulletin", "QSL"};
  for (std::size_t i = 0; i < lines; ++i) {
    for (int w = 0; w < 8; ++w) text += std::string(words[rng() % 15]) + ' ';
    text += "\r\n";
  }
  return text;
}

inline std::string random_bytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

}  // namespace lzhpack_test

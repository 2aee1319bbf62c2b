// lzh_test_texts.h - texts the codec's tests compress: messages, random bytes, and the
// table of inputs that both encoders are tested on.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "tests/lzh_test_streams.h"
#include "tests/support/test_support.h"

namespace lzh_test {

using Bytes = std::vector<std::uint8_t>;

// Text of the kind the tool carries: a message with routing lines and a body.
inline Bytes message_text(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  const char* words[] = {"the", "station", "at", "BBS", "forward", "message", "packet", "radio",
                         "de", "F5KTR", "73", "info", "file", "will", "be", "sent", "tonight",
                         "on", "144.675", "MHz", "please", "QSL", "via", "bureau", "and"};
  std::string s = "SP F6ABC @ F6XYZ.FRA.EU < F1DEF $12345_F6XYZ\nRe:/INFO 003\n";
  for (int i = 0; i < 5; ++i) s += "R:261203/0942Z @:F6XYZ.FRA.EU #:1234" + std::to_string(i) + " [Ville] $:12345\n";
  while (s.size() < size) {
    int line = 0;
    while (line < 60) {
      const std::string w = words[rng() % 25];
      s += w + " ";
      line += static_cast<int>(w.size()) + 1;
    }
    s += "\n";
  }
  s.resize(size);
  return bytes(s);
}

inline Bytes random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// `size` bytes of one of four kinds, by `kind` modulo 4: random bytes, a message, few
// distinct bytes (long and overlapping matches), or pieces of a message repeated at
// every distance the window allows.
inline Bytes varied_text(int kind, std::size_t size, std::mt19937& rng) {
  Bytes text;
  switch (kind % 4) {
    case 0: text = random_bytes(size, rng()); break;
    case 1: text = message_text(size, rng()); break;
    case 2:
      for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<std::uint8_t>(" ab"[rng() % 3]));
      break;
    default:
      text = message_text(size / 2, rng());
      while (!text.empty() && text.size() < size) text.push_back(text[(rng() % 2048) % text.size()]);
  }
  return text;
}

struct NamedText {
  const char* name;
  Bytes text;
};

// Short and long texts, runs, the space fill's neighbourhood, random bytes, and texts
// after skipped CR LF lines.
inline std::vector<NamedText> round_trip_table() {
  std::vector<NamedText> cases = {
      {"1 byte", bytes("x")},
      {"59 bytes", message_text(59, 1)},
      {"60 bytes", message_text(60, 2)},
      {"61 bytes", message_text(61, 3)},
      {"run of one byte", Bytes(5000, 'a')},
      {"run of zeros", Bytes(3000, 0)},
      {"spaces then text", bytes(std::string(70, ' ') + "hello  world" + std::string(2100, ' ') + "end")},
      {"random", random_bytes(20000, 4)},
      {"random, several blocks of the match finder", random_bytes(100000, 6)},
      {"message text past rebuilds", message_text(400000, 5)},
  };
  const Bytes all = bytes(test_support::crlf("line one\nline two\n\nthe rest of the text\n"));
  for (unsigned skip : {1u, 2u, 3u}) {
    const std::int64_t off = lzh::skip_lines(all, skip);
    cases.push_back({"crlf after skipped lines", Bytes(all.begin() + off, all.end())});
  }
  return cases;
}

}  // namespace lzh_test

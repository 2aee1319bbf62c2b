// roundtrip.cpp - compresses a message in memory with the codec library, expands it again,
// and checks that the text came back. Exit 0 when it did.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include <lzh/lzh.h>

int main() {
  constexpr std::string_view message =
      "SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC\r\n"
      "Hello, please send the lists.\r\n"
      "Hello, please send the lists again.\r\n"
      "/EX\r\n";
  const std::span<const std::uint8_t> text(
      reinterpret_cast<const std::uint8_t*>(message.data()), message.size());

  std::vector<std::uint8_t> packed;
  if (lzh::compress(text, /*crc_mode=*/true, packed) != lzh::Status::ok) return 1;

  std::vector<std::uint8_t> expanded;
  if (lzh::expand(packed, /*crc_mode=*/true, expanded) != lzh::Status::ok) return 1;
  if (!std::equal(expanded.begin(), expanded.end(), text.begin(), text.end())) return 1;

  std::printf("%zu bytes compressed to %zu and expanded back\n", text.size(), packed.size());
  return 0;
}

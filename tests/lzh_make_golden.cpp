// lzh_make_golden.cpp - writes a golden compressed file with the plain transcription.
// Usage: lzh_make_golden TEXT OUT CRC(0|1). Run by hand when a golden file is added.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/lzh_reference.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::uint8_t> file = lzh_reference::compress(text, std::string(argv[3]) == "1");
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}

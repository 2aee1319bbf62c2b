// bench_text.h - the text the benchmarks compress: the file named by LZH_BENCH_TEXT,
// else the vim documentation, else a generated text of words in lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace lzh_bench {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Several MB of plain text.
inline const Bytes& text() {
  static const Bytes data = [] {
    if (const char* file = std::getenv("LZH_BENCH_TEXT")) return read_whole(file);
    Bytes all;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator("/usr/share/vim/vim90/doc", ec))
      if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      const Bytes b = read_whole(f);
      all.insert(all.end(), b.begin(), b.end());
    }
    if (all.empty()) {  // no documentation installed: words in lines
      std::mt19937 rng(1);
      const char* words[] = {"the ", "packet ", "radio ", "message ", "forward ", "BBS ", "info ", "de ", "73\n"};
      while (all.size() < 8'000'000) {
        const char* w = words[rng() % 9];
        all.insert(all.end(), w, w + std::char_traits<char>::length(w));
      }
    }
    return all;
  }();
  return data;
}

}  // namespace lzh_bench

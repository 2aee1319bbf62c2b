// bench_text.h - the text the benchmarks compress: the file named by LZH_BENCH_TEXT,
// else the vim documentation, else a generated text of words in lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/host_facts.h"

namespace lzh_bench {

using Bytes = std::vector<std::uint8_t>;

inline Bytes read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Several MB of plain text.
inline const Bytes& text() {
  static const Bytes data = [] {
    if (const char* file = std::getenv("LZH_BENCH_TEXT")) return read_whole(file);
    Bytes all;
    const std::string folder = "/usr/share/vim/vim90/doc/";
    std::vector<std::string> files =
        platform::directory_names(platform::HostPath(folder)).value_or(std::vector<std::string>());
    std::erase_if(files, [](const std::string& name) { return !name.ends_with(".txt"); });
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
      const Bytes b = read_whole(folder + f);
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

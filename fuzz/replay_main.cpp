// replay_main.cpp - runs a fuzz target over its saved corpus, as an ordinary test.
//
// Each argument is a file or a directory of files; every file is handed to the target
// once. A crash or a sanitizer report fails the test; so does a corpus that is missing,
// empty or cannot be read, which would otherwise pass without testing anything.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/host_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

static bool replay_file(const platform::HostPath& path) {
  std::ifstream in(path.text(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    std::fprintf(stderr, "cannot read %s\n", path.text().c_str());
    return false;
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

int main(int argc, char** argv) {
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const platform::HostPath arg(argv[i]);
    const platform::EntryKind kind = platform::entry_kind(arg);
    if (kind == platform::EntryKind::directory) {
      std::optional<std::vector<std::string>> names = platform::directory_names(arg);
      if (!names) {
        std::fprintf(stderr, "cannot list %s\n", arg.text().c_str());
        return 1;
      }
      for (const std::string& name : *names) {
        const platform::HostPath path(arg.text() + platform::HostPath::SEPARATOR + name);
        if (platform::entry_kind(path) != platform::EntryKind::file) continue;
        if (!replay_file(path)) return 1;
        ++replayed;
      }
    } else if (kind == platform::EntryKind::file) {
      if (!replay_file(arg)) return 1;
      ++replayed;
    } else {
      std::fprintf(stderr, "no corpus at %s\n", arg.text().c_str());
      return 1;
    }
  }
  // Also the empty input, which every target must take.
  LLVMFuzzerTestOneInput(nullptr, 0);
  if (replayed == 0) {
    std::fprintf(stderr, "the corpus holds no input\n");
    return 1;
  }
  std::printf("%d inputs replayed\n", replayed);
  return 0;
}

// files_windows.cpp - temporary directories for tests on Windows, which has no FIFOs and
// no directory sizes.
#include "platform/testing/files.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace platform::testing {

// Gives tests on Windows a working temporary directory, while the other helpers answer with false,
// an empty optional or an exception. The directory name joins the process id, a counter shared by
// the whole process and the tick count. The constructor tries up to 1000 names before it throws.
TempDir::TempDir() {
  static unsigned counter = 0;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "bbs-test-%lu-%u-%llx", GetCurrentProcessId(), counter++,
                  static_cast<unsigned long long>(GetTickCount64()));
    std::error_code ec;
    // A name already taken gives false, and the next attempt uses a higher counter.
    if (std::filesystem::create_directory(base / name, ec)) {
      path_ = (base / name).string();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

bool change_owner(const std::string&, Owner) { return false; }

std::optional<Owner> owner_of(const std::string&) { return std::nullopt; }

bool make_fifo(const std::string&) { return false; }

// Always throws, so no object exists and the destructor never runs.
FifoPeer::FifoPeer(const std::string&) : fd_(-1) {
  throw std::runtime_error("FIFOs need a POSIX host");
}

FifoPeer::~FifoPeer() = default;

std::optional<std::uint64_t> directory_size(const std::string&) { return std::nullopt; }

}  // namespace platform::testing

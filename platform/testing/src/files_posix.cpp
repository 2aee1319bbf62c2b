// files_posix.cpp - temporary directories, FIFOs and directory sizes for tests on POSIX.
#include "platform/testing/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace platform::testing {

// Wraps POSIX calls for tests: a fresh temporary directory, file ownership, FIFOs and directory
// sizes. Constructors throw when the system call fails, while the free functions return false or
// an empty optional. mkdtemp fills in the X's in place, so path_ is taken from the pattern only
// afterwards.
TempDir::TempDir() {
  std::string pattern = join(std::filesystem::temp_directory_path().string(), "bbs-test-XXXXXX");
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

bool change_owner(const std::string& path, Owner owner) {
  return chown(path.c_str(), static_cast<uid_t>(owner.user), static_cast<gid_t>(owner.group)) == 0;
}

std::optional<Owner> owner_of(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return Owner{st.st_uid, st.st_gid};
}

bool make_fifo(const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; }

// On Linux O_RDWR opens a FIFO at once even with nobody at the other end.
FifoPeer::FifoPeer(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NONBLOCK)) {
  if (fd_ < 0) throw std::runtime_error("cannot open the FIFO");
}

FifoPeer::~FifoPeer() { close(fd_); }

std::optional<std::uint64_t> directory_size(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return std::nullopt;
  // The size the file system reports for the directory itself, not the sum of its files.
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace platform::testing

// held_lock.cpp - flock held by the test; the waiters read from /proc/locks (Linux).
#include "tests/support/held_lock.h"

#include <fstream>
#include <stdexcept>

#ifdef __linux__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace test_support {

#ifdef __linux__

std::optional<std::string> HeldLock::unusable() {
  if (!std::ifstream("/proc/locks")) return "needs /proc/locks";
  return std::nullopt;
}

HeldLock::HeldLock(const std::filesystem::path& path) {
  // Reading access is enough for flock. Close-on-exec matters because the lock belongs to the open
  // file, not to the process: a program started by the test would inherit the descriptor and keep
  // the lock alive after release().
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0 || flock(fd_, LOCK_EX) != 0)
    throw std::runtime_error("cannot lock " + path.string());
  inode_ = st.st_ino;
}

HeldLock::~HeldLock() { release(); }

void HeldLock::release() {
  // Closing the descriptor drops the lock. The -1 makes a second call, such as the destructor's,
  // do nothing.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// A waiter's line reads "N: -> FLOCK  ADVISORY  WRITE pid maj:min:inode start end".
bool HeldLock::waited_for() const {
  std::ifstream locks("/proc/locks");
  std::string inode(1, ':');
  // The colon and the space enclose the number, so inode 12 matches neither 512 nor 123. The "->"
  // then tells a waiter from the holder's own line.
  inode.append(std::to_string(inode_)).push_back(' ');
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
        line.find(inode) != std::string::npos)
      return true;
  return false;
}

#else

std::optional<std::string> HeldLock::unusable() { return "needs flock and /proc/locks"; }
HeldLock::HeldLock(const std::filesystem::path&) { throw std::runtime_error("no flock here"); }
HeldLock::~HeldLock() = default;
void HeldLock::release() {}
bool HeldLock::waited_for() const { return false; }

#endif

}  // namespace test_support

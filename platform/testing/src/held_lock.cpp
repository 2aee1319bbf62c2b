// held_lock.cpp - the lock held by the test: flock, with the waiters read from /proc/locks
// (Linux); LockFileEx on Windows.
#include "platform/testing/held_lock.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::testing {

namespace {
// Holds an exclusive lock on an existing file for a test, which can append to and read the file
// through the same handle. The constructor opens and locks, or throws. release gives the lock up
// early; it resets the handle, so the destructor's second call closes nothing. waited_for tells
// whether somebody else is queued for the lock, which only the /proc/locks branch can see. This
// constant caps one read by text at 65536 bytes from the start of the file.
constexpr std::size_t MOST_READ = 1 << 16;
}  // namespace

#ifdef _WIN32

std::optional<std::string> HeldLock::unusable() { return "needs /proc/locks"; }

HeldLock::HeldLock(const std::string& path) {
  handle_ = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED from_start{};
  if (handle_ == INVALID_HANDLE_VALUE ||
      !LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start)) {
    // The destructor does not run after a throwing constructor, so the handle is closed here.
    release();
    throw std::runtime_error("cannot lock " + path);
  }
}

bool HeldLock::append(const std::string& bytes) {
  OVERLAPPED at_end{};
  // Both offset halves at 0xFFFFFFFF make WriteFile write at the end of the file.
  at_end.Offset = at_end.OffsetHigh = MAXDWORD;
  DWORD written = 0;
  return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at_end) &&
         written == bytes.size();
}

std::string HeldLock::text() const {
  std::string text(MOST_READ, '\0');
  OVERLAPPED from_start{};
  DWORD got = 0;
  if (!ReadFile(handle_, text.data(), static_cast<DWORD>(text.size()), &got, &from_start)) got = 0;
  text.resize(got);
  return text;
}

bool HeldLock::waited_for() const { return false; }

void HeldLock::release() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

#else

std::optional<std::string> HeldLock::unusable() {
  if (!std::ifstream("/proc/locks")) return "needs /proc/locks";
  return std::nullopt;
}

// Not inherited by the programs the test starts, whose copy would hold the lock as well.
HeldLock::HeldLock(const std::string& path) {
  fd_ = open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  struct stat st;
  // flock blocks until every other holder has let go.
  if (fd_ < 0 || fstat(fd_, &st) != 0 || flock(fd_, LOCK_EX) != 0) {
    release();
    throw std::runtime_error("cannot lock " + path);
  }
  inode_ = st.st_ino;
}

bool HeldLock::append(const std::string& bytes) {
  // O_APPEND puts the bytes at the end of the file; a short write counts as failure.
  return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::string HeldLock::text() const {
  std::string text(MOST_READ, '\0');
  ssize_t got = pread(fd_, text.data(), text.size(), 0);
  // A failed read gives -1 and an empty file 0; both become an empty string.
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

// A waiter's line reads "N: -> FLOCK  ADVISORY  WRITE pid maj:min:inode start end".
bool HeldLock::waited_for() const {
  std::ifstream locks("/proc/locks");
  // The colon before and the space after make the match exact: inode 12 is sought as ":12 ", which
  // fits neither ":123 " nor ":312 ".
  std::string inode(1, ':');
  inode.append(std::to_string(inode_)).push_back(' ');
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
        line.find(inode) != std::string::npos)
      return true;
  return false;
}

void HeldLock::release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

#endif

HeldLock::~HeldLock() { release(); }

}  // namespace platform::testing

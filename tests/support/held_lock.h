// held_lock.h - the exclusive lock a run of our programs takes on a shared file, held by
// the test itself, and whether a program is waiting for it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

class HeldLock {
 public:
  // Why the lock cannot be held and watched here, or nullopt (it needs flock and the
  // kernel's list of locks, /proc/locks).
  static std::optional<std::string> unusable();
  // Opens `path` (which must exist) and takes the exclusive lock on it; throws when it
  // cannot.
  explicit HeldLock(const std::filesystem::path& path);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // True when another process waits for this lock.
  bool waited_for() const;
  // Gives the lock up (and closes the file) before the end of the object's life.
  void release();

 private:
  int fd_ = -1;
  unsigned long long inode_ = 0;
};

}  // namespace test_support

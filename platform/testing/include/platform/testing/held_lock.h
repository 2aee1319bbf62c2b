// held_lock.h - the exclusive lock a run of our programs takes on a shared file, held by
// the test itself as another run would hold it: the test may append to the file and read
// it under the lock, and ask whether a program is waiting for it.
#pragma once

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform::testing {

class HeldLock {
 public:
  // Why waited_for() cannot tell here, or nullopt (it needs the kernel's list of locks,
  // /proc/locks).
  static std::optional<std::string> unusable();
  // Opens `path` (which must exist) and takes the exclusive lock on it (flock, LockFileEx
  // on Windows); throws when it cannot.
  explicit HeldLock(const std::string& path);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Appends `bytes` at the file's end, through the lock; false when they did not all go in.
  bool append(const std::string& bytes);
  // The file's text (up to 64 KiB), read through the lock: on Windows no other handle
  // may read a locked range.
  std::string text() const;
  // True when another process waits for this lock.
  bool waited_for() const;
  // Gives the lock up (and closes the file) before the end of the object's life.
  void release();

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
  unsigned long long inode_ = 0;
#endif
};

}  // namespace platform::testing

// locked_append.h - appending to a file that other runs append to as well, and taking
// the append back.
//
// The mail import file and lzhpack's expanded output are shared: several runs may
// append to one file at once, and a run that fails must take back what it wrote and
// nothing else. So the file is held under an exclusive advisory lock (flock on POSIX,
// LockFileEx on Windows) from before its state is noted until the append is complete
// or taken back; a run that finds the lock taken waits. A file that another run
// removed or replaced while this one waited is opened afresh. The take-back never
// makes a file longer: it cuts back only a file that has grown past its old length,
// and removes only a file that this run created. A device (/dev/null) may be written,
// but is never cut back or removed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class LockedAppend {
 public:
  LockedAppend() = default;
  LockedAppend(const LockedAppend&) = delete;
  LockedAppend& operator=(const LockedAppend&) = delete;
  // Releases the lock; takes nothing back.
  ~LockedAppend() { release(); }

  // Opens the file `dos_path` names (file_path: links followed), creating it when
  // absent, and waits for its lock. False when it cannot be opened (a directory, a FIFO,
  // a failed lookup, no descriptor left); nothing is changed then.
  bool open(std::string_view dos_path);

  bool is_open() const { return fd_ >= 0; }
  // A regular file; otherwise a device, which is never cut back or removed.
  bool is_regular() const { return regular_; }
  bool created() const { return created_; }
  // The file's length when the lock was taken.
  std::uint64_t old_size() const { return old_size_; }

  // The last byte the file held when the lock was taken; -1 when it was empty, is not a
  // regular file, or the byte cannot be read.
  int last_byte() const;

  // A stream for writing from `offset` on (old_size(), or less to write over the last
  // bytes), owned by the caller. Closing it keeps the lock. nullptr on failure.
  std::FILE* stream_from(std::uint64_t offset) const;
  // The same for a stream whose every write goes to the file's end as it is then: a file
  // that someone cuts short meanwhile gets no hole.
  std::FILE* appending_stream() const;

  // Writes one byte at `offset`, within the old length (to restore a byte written over).
  bool restore_byte(std::uint64_t offset, unsigned char byte) const;

  // Puts the file back as it was when the lock was taken: removed when this run created
  // it, else cut back to old_size() if it is longer. Then releases the lock. Close the
  // stream from stream_from() first, so no buffered byte lands after the cut.
  void take_back();

  // Releases the lock and closes the file.
  void release();

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  bool regular_ = false;
  std::uint64_t old_size_ = 0;
};

}  // namespace platform

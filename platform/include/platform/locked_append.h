// locked_append.h - appending to a file that other programs append to as well, and
// taking the append back.
//
// The mail import file and lzhpack's expanded output are shared: several runs may append
// to one file at once, and so may BBS software that takes no lock. So:
//
//   - Our runs hold an exclusive advisory lock (flock on POSIX, LockFileEx on Windows)
//     from before the file's state is noted until the append is complete or taken back;
//     a run that finds the lock taken waits, and opens the name afresh when the file it
//     locked was removed or replaced meanwhile (pathline renames a new text over it).
//   - Every write is in append mode (O_APPEND, or an append at the end on Windows), one
//     system call per piece: a program that appends without the lock is never written
//     over, and never splits a piece of ours.
//   - What is added always begins a line and is never hidden behind an end mark: a file
//     whose text does not end with a line end gets CR LF first, and a last Ctrl-Z (the
//     mark a DOS editor leaves) is written over by the first byte added. That byte goes
//     in last, once the rest is in place, so a file that cannot grow keeps its mark.
//   - From the moment the lock is held until it is released, the termination signals
//     wait (termination.h): the file is never left half-changed by one.
//   - The take-back never makes a file longer and never removes another program's bytes:
//     it cuts back only a file that holds exactly what it held plus this run's bytes, and
//     removes only a file this run created and nobody else wrote to. A device
//     (/dev/null) may be written, but is never cut back or removed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/paths.h"
#include "platform/termination.h"

namespace platform {

class LockedAppend {
 public:
  LockedAppend() = default;
  LockedAppend(const LockedAppend&) = delete;
  LockedAppend& operator=(const LockedAppend&) = delete;
  // Releases the lock; takes nothing back.
  ~LockedAppend() { release(); }

  // Opens the file `dos_path` names (file_path: links followed), creating it when absent
  // with the permission bits `create_mode` (less the umask), and waits for its lock.
  // False when it cannot be opened (a directory, a FIFO, a failed lookup, no descriptor
  // left); nothing is changed then.
  bool open(const DosPath& dos_path, unsigned create_mode = 0666);

  bool is_open() const { return fd_ >= 0; }
  // A regular file; otherwise a device, which is never cut back or removed.
  bool is_regular() const { return regular_; }
  bool created() const { return created_; }
  // The file's length when the lock was taken.
  std::uint64_t old_size() const { return old_size_; }
  // The host path of the file that is locked.
  const HostPath& path() const { return path_; }
  // The descriptor (for identity checks: same_file_as()).
  int descriptor() const { return fd_; }

  // Appends `bytes` after what the file held and what this run appended before, as
  // described above (CR LF first where a line end is missing, the end mark written over
  // by the first byte in finish()). Empty `bytes` change nothing. False when a write
  // failed or was short (a full disk, the file-size limit); take_back() then.
  bool append(std::string_view bytes);

  // Completes the append: the byte held back for the end mark goes over it, and the
  // file is forced to the disk (its directory too when this run created it). False on
  // failure; take_back() then.
  bool finish();

  // Puts the file back as it was when the lock was taken: removed when this run created
  // it, else its end mark restored and cut back to old_size(); but left as it is when
  // another program wrote to it meanwhile. Then releases the lock.
  void take_back();

  // Releases the lock and closes the file; a signal noted meanwhile is obeyed here.
  void release();

 private:
  bool note_how_it_ends();

  HostPath path_{""};
  int fd_ = -1;
  bool created_ = false;
  bool regular_ = false;
  std::uint64_t old_size_ = 0;
  bool started_ = false;              // the first byte has been asked for
  bool covers_end_mark_ = false;      // the file's last byte is a Ctrl-Z we write over
  std::optional<char> held_byte_;     // the byte that goes over the end mark in finish()
  bool held_byte_written_ = false;
  std::uint64_t appended_ = 0;        // bytes this run added at the end
  std::optional<TerminationHold> hold_;
};

}  // namespace platform

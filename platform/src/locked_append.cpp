// locked_append.cpp - the lock taken on a shared file, the append, and the take-back.
#include "platform/locked_append.h"

#include "platform/dos_file.h"
#include "platform/text_file.h"

#include "platform/host.h"

namespace platform {

namespace {

// A long append is sent on to the disk every this many bytes, without waiting, so the
// flush in finish() has little left to wait for (an expanded text of 10 MB then ends
// about 5 % sooner).
constexpr std::uint64_t WRITEBACK_STEP = 1 << 20;

}  // namespace

bool LockedAppend::open(const DosPath& dos_path, unsigned create_mode) {
  release();
  std::optional<HostPath> path = file_path(dos_path);
  if (!path) return false;
  const host::Calls& calls = host::calls();
  for (int attempt = 0; attempt < host::MAX_REOPENS_FOR_LOCK; ++attempt) {
    bool created = false;
    // A file this run creates must not be left behind by a signal before the lock is
    // held; when the lock is free, the signals wait from the create on.
    hold_.emplace();
    int fd = calls.open_for_append(path->text(), created, create_mode);
    if (fd < 0) {
      hold_.reset();
      return false;
    }
    if (created) host::note_change(path->text(), host::Change::created);
    bool locked = false;
    if (!calls.try_lock_exclusive(fd, locked)) {
      calls.close_descriptor(fd);
      hold_.reset();
      return false;
    }
    if (!locked) {
      // Another run holds it, so the file is theirs as well: the wait changes nothing,
      // and a signal during it ends the run at once.
      hold_.reset();
      if (!calls.lock_exclusive(fd)) {
        calls.close_descriptor(fd);
        return false;
      }
      hold_.emplace();
    }
    bool regular = false;
    std::uint64_t size = 0;
    // Another run may have removed the file (taking back a file it created) or the BBS
    // replaced it while this one waited: what is locked must be what the name holds.
    if (!calls.regular_size(fd, regular, size) || !calls.still_named(fd, path->text())) {
      calls.close_descriptor(fd);
      hold_.reset();
      continue;
    }
    path_ = std::move(*path);
    fd_ = fd;
    // Another run may have taken the lock between this run's creating the file and its
    // locking it, and appended: the file is then that run's too, and a take-back cuts it
    // back instead of removing it.
    created_ = created && size == 0;
    regular_ = regular;
    old_size_ = regular ? size : 0;
    started_ = covers_end_mark_ = held_byte_written_ = false;
    held_byte_.reset();
    appended_ = 0;
    return true;
  }
  return false;
}

// Reads the file's last two bytes: whether a Ctrl-Z ends it, and whether its text ends
// with a line end.
bool LockedAppend::note_how_it_ends() {
  std::string prefix;
  if (regular_ && old_size_ > 0) {
    unsigned char last = 0;
    if (!host::calls().read_byte_at(fd_, old_size_ - 1, last)) return false;
    covers_end_mark_ = last == CTRL_Z;
    std::uint64_t text_size = old_size_ - (covers_end_mark_ ? 1 : 0);
    unsigned char text_end = '\n';
    if (text_size > 0 && !host::calls().read_byte_at(fd_, text_size - 1, text_end)) return false;
    if (text_end != '\n') prefix = "\r\n";
  }
  started_ = true;
  return prefix.empty() || append(prefix);
}

bool LockedAppend::append(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (bytes.empty()) return true;
  if (!started_ && !note_how_it_ends()) return false;
  if (covers_end_mark_ && !held_byte_) {
    held_byte_ = bytes.front();
    bytes.remove_prefix(1);
  }
  std::size_t written = 0;
  bool ok = host::calls().append_bytes(fd_, bytes.data(), bytes.size(), written);
  if (regular_ && (appended_ + written) / WRITEBACK_STEP != appended_ / WRITEBACK_STEP)
    host::calls().start_writeback(fd_);
  appended_ += written;
  return ok;
}

bool LockedAppend::finish() {
  if (fd_ < 0) return false;
  if (held_byte_) {
    if (!host::calls().write_byte_at(fd_, old_size_ - 1, static_cast<unsigned char>(*held_byte_)))
      return false;
    held_byte_written_ = true;
  }
  if (!regular_) return true;
  return host::calls().sync_descriptor(fd_) && (!created_ || flush_directory_of_host(path_));
}

void LockedAppend::take_back() {
  if (fd_ >= 0 && regular_) {
    bool regular = false;
    std::uint64_t size = 0;
    // Anything past old size + ours is another program's: the file then stays as it is.
    bool only_ours =
        host::calls().regular_size(fd_, regular, size) && size == old_size_ + appended_;
    if (only_ours && created_) {
      if (host::calls().still_named(fd_, path_.text())) remove_host_file(path_);
    } else if (only_ours) {
      // Written within the old length first, so it needs no room the disk may lack.
      if (held_byte_written_) host::calls().write_byte_at(fd_, old_size_ - 1, CTRL_Z);
      if (size > old_size_) host::calls().cut_to(fd_, old_size_);
    }
  }
  release();
}

void LockedAppend::release() {
  if (fd_ >= 0) host::calls().close_descriptor(fd_);
  fd_ = -1;
  hold_.reset();
}

}  // namespace platform

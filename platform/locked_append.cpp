// locked_append.cpp - the lock taken on a shared file, and the take-back under it.
#include "platform/locked_append.h"

#include "platform/dos_file.h"
#include "platform/host.h"

namespace platform {

namespace {

// A file that keeps being removed or replaced while this run waits for its lock is
// given up after this many fresh opens (a failure, never a wrong file).
constexpr int MAX_REOPENS = 100;

}  // namespace

bool LockedAppend::open(std::string_view dos_path) {
  release();
  std::optional<std::string> path = file_path(dos_path);
  if (!path) return false;
  for (int attempt = 0; attempt < MAX_REOPENS; ++attempt) {
    bool created = false;
    int fd = host::open_for_append(*path, created);
    if (fd < 0) return false;
    bool regular = false;
    std::uint64_t size = 0;
    if (!host::lock_exclusive(fd) || !host::regular_size(fd, regular, size)) {
      host::close_descriptor(fd);
      return false;
    }
    // Another run may have removed the file (taking back a file it created) or the BBS
    // replaced it while this one waited: what is locked must be what the name holds.
    if (!host::still_named(fd, *path)) {
      host::close_descriptor(fd);
      continue;
    }
    path_ = std::move(*path);
    fd_ = fd;
    created_ = created;
    regular_ = regular;
    old_size_ = regular ? size : 0;
    return true;
  }
  return false;
}

int LockedAppend::last_byte() const {
  unsigned char byte = 0;
  if (fd_ < 0 || !regular_ || old_size_ == 0) return -1;
  return host::read_byte_at(fd_, old_size_ - 1, byte) ? byte : -1;
}

std::FILE* LockedAppend::stream_from(std::uint64_t offset) const {
  return fd_ < 0 ? nullptr : host::stream_at(fd_, offset, false);
}

std::FILE* LockedAppend::appending_stream() const {
  return fd_ < 0 ? nullptr : host::stream_at(fd_, old_size_, true);
}

bool LockedAppend::restore_byte(std::uint64_t offset, unsigned char byte) const {
  return fd_ >= 0 && regular_ && offset < old_size_ && host::write_byte_at(fd_, offset, byte);
}

void LockedAppend::take_back() {
  if (fd_ >= 0 && regular_) {
    bool regular = false;
    std::uint64_t size = 0;
    if (created_) {
      if (host::still_named(fd_, path_)) remove_host_file(path_);
    } else if (host::regular_size(fd_, regular, size) && size > old_size_) {
      host::cut_to(fd_, old_size_);
    }
  }
  release();
}

void LockedAppend::release() {
  if (fd_ >= 0) host::close_descriptor(fd_);
  fd_ = -1;
}

}  // namespace platform

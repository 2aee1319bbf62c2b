// host_posix.cpp - the host's file calls on a POSIX host.
//
// POSIX names are case-sensitive: a component that does not exist as written is looked
// for ignoring ASCII case by directory_posix.cpp. Every open is non-blocking (a FIFO
// without a peer would otherwise wait forever) and the type of what was opened is
// checked on the descriptor, not on the name, before a byte moves; the flag is cleared
// again for the reads and writes.
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/host.h"

namespace platform::host {

namespace {

// Errors that say a name does not exist, rather than that it could not be looked at.
bool is_absence(int error) { return error == ENOENT || error == ENOTDIR; }

int open_flags(std::string_view mode) {
  if (mode == "r") return O_RDONLY;
  if (mode == "r+") return O_RDWR;
  if (mode == "w") return O_WRONLY | O_CREAT | O_TRUNC;
  if (mode == "a") return O_WRONLY | O_CREAT | O_APPEND;
  if (mode == "a+") return O_RDWR | O_CREAT | O_APPEND;
  return -1;
}

// Back to blocking reads and writes once the open itself can no longer wait.
bool clear_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// What may be opened: an input only as a regular file; an output also as a device.
bool acceptable(int fd, bool input, bool& absent) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (input) {
    absent = !S_ISREG(st.st_mode);
    return !absent;
  }
  return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

// A file system that cannot sync at all (some network and FUSE mounts answer EINVAL or
// ENOTSUP) has taken the data all the same: refusing every write there would stop the
// BBS for nothing. A real I/O error still fails.
bool sync_failed(int result) { return result != 0 && errno != EINVAL && errno != ENOTSUP; }

// Opens `path` with `flags`; where they hold O_CREAT, a missing file is created only
// where nothing is (O_EXCL), so `created` tells that the file is this run's own. Another
// process may create or remove it in between: the open is tried again, a bounded number
// of times. -1 with errno on failure.
int open_or_create(const std::string& path, int flags, unsigned create_mode, bool& created) {
  constexpr int ATTEMPTS = 100;
  created = false;
  int fd = -1;
  for (int attempt = 0; attempt < ATTEMPTS && fd < 0; ++attempt) {
    fd = open(path.c_str(), flags & ~O_CREAT);
    if (fd >= 0 || errno != ENOENT || (flags & O_CREAT) == 0) break;
    fd = open(path.c_str(), flags | O_EXCL, static_cast<mode_t>(create_mode & 0666));
    created = fd >= 0;
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

// The directory that holds a host path ("." for a bare name).
std::string directory_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace os {

std::optional<std::string> link_target(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::string target(PATH_MAX, '\0');
  ssize_t n = readlink(path.c_str(), target.data(), target.size());
  if (n <= 0) return std::nullopt;
  target.resize(static_cast<std::size_t>(n));
  if (target.front() == '/') return target;
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
}

std::FILE* open_stream(const std::string& path, const char* mode, bool& absent,
                       unsigned create_mode, bool& created) {
  absent = created = false;
  int flags = open_flags(mode);
  if (flags < 0) return nullptr;
  int fd = open_or_create(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, create_mode, created);
  if (fd < 0) {
    absent = is_absence(errno);
    return nullptr;
  }
  bool input = std::string_view(mode) == "r";
  if (!acceptable(fd, input, absent) || !clear_nonblocking(fd)) {
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

std::FILE* create_new(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) close(fd);
  return file;
}

std::FILE* create_unnamed(const std::string& beside) {
  const std::string dir = directory_of(beside);
  const char* system_dir = std::getenv("TMPDIR");
  for (const std::string& place : {dir, std::string(system_dir ? system_dir : "/tmp")}) {
    int fd = -1;
#ifdef O_TMPFILE
    fd = open(place.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
      // No unnamed files here: a name of our own, removed at once.
      std::string name = place + "/.lzhpack-XXXXXX";
      fd = mkostemp(name.data(), O_CLOEXEC);
      if (fd >= 0 && unlink(name.c_str()) != 0) {
        close(fd);
        fd = -1;
      }
    }
    if (fd < 0) continue;
    if (std::FILE* file = fdopen(fd, "w+")) return file;
    close(fd);
  }
  return nullptr;
}

int open_for_append(const std::string& path, bool& created, unsigned create_mode) {
  constexpr int FLAGS = O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = open_or_create(path, FLAGS, create_mode, created);
  if (fd < 0) return -1;
  bool absent = false;
  if (!acceptable(fd, false, absent) || !clear_nonblocking(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

void close_descriptor(int fd) { close(fd); }

bool lock_exclusive(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool try_lock_exclusive(int fd, bool& locked) {
  locked = false;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return true;
    if (errno != EINTR) return false;
  }
  locked = true;
  return true;
}

bool still_named(int fd, const std::string& path) {
  struct stat open_st, path_st;
  return fstat(fd, &open_st) == 0 && stat(path.c_str(), &path_st) == 0 &&
         open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

bool regular_size(int fd, bool& regular, std::uint64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  regular = S_ISREG(st.st_mode);
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::optional<bool> presence(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return true;
  if (is_absence(errno)) return false;
  return std::nullopt;
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

unsigned read_write_bits(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<unsigned>(st.st_mode) & 0666 : 0666;
}

bool read_byte_at(int fd, std::uint64_t offset, unsigned char& byte) {
  return pread(fd, &byte, 1, static_cast<off_t>(offset)) == 1;
}

// pwrite on an appending descriptor would append on Linux: the flag is off for the one
// write. The descriptor is this run's own, so nothing else writes through it meanwhile.
bool write_byte_at(int fd, std::uint64_t offset, unsigned char byte) {
  int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0) return false;
  bool ok = pwrite(fd, &byte, 1, static_cast<off_t>(offset)) == 1;
  return fcntl(fd, F_SETFL, flags) == 0 && ok;
}

bool append_bytes(int fd, const char* data, std::size_t n, std::size_t& written) {
  written = 0;
  while (written < n) {
    ssize_t got = write(fd, data + written, n - written);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    written += static_cast<std::size_t>(got);
  }
  return true;
}

bool cut_to(int fd, std::uint64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

bool copy_permissions(int from, int to) {
  struct stat st;
  if (fstat(from, &st) != 0) return false;
  // Owner and group first: a change of owner may clear the set-id bits set after it.
  // Only a privileged process may give a file away; otherwise it stays the runner's.
  if (fchown(to, st.st_uid, st.st_gid) != 0 && errno != EPERM) return false;
  // A file system that keeps no such bits (FAT on a memory card) refuses the change: its
  // files all have the mount's permissions, the message's as well.
  return fchmod(to, st.st_mode & 07777) == 0 || errno == EPERM || errno == EOPNOTSUPP;
}

bool sync_descriptor(int fd) { return !sync_failed(fsync(fd)); }

void start_writeback(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

bool remove(const std::string& path) { return unlink(path.c_str()) == 0; }

bool flush_directory(const std::string& path) {
  int fd = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = !sync_failed(fsync(fd));
  close(fd);
  return ok;
}

std::FILE* open_shared_for_reading(const std::string& path) {
  bool absent = false, created = false;
  return open_stream(path, "r", absent, 0, created);
}

LinkResult link_no_replace(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) return LinkResult::linked;
  // EPERM is also what a file system without hard links (FAT on a memory card) answers.
  return errno == EPERM || errno == EOPNOTSUPP ? LinkResult::no_links : LinkResult::refused;
}

bool replace_file(const std::string& from, const std::string& to, ByteInput&) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool seek_stream(std::FILE* file, std::int64_t offset, int whence) {
  return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t stream_offset(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

EntryKind entry_kind(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return EntryKind::absent;
  return S_ISREG(st.st_mode)   ? EntryKind::file
         : S_ISDIR(st.st_mode) ? EntryKind::directory
                               : EntryKind::other;
}

// Creating an entry takes the right to write the directory and to search it.
bool accessible(const std::string& path, Access access) {
  const int mode = access == Access::read ? R_OK : access == Access::write ? W_OK : W_OK | X_OK;
  return ::access(path.c_str(), mode) == 0;
}

bool same_entry(const std::string& a, const std::string& b) {
  struct stat a_st, b_st;
  return stat(a.c_str(), &a_st) == 0 && stat(b.c_str(), &b_st) == 0 &&
         a_st.st_dev == b_st.st_dev && a_st.st_ino == b_st.st_ino;
}

std::string current_directory() {
  std::string path(PATH_MAX, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return "";
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

unsigned usable_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace os

int descriptor_of(std::FILE* file) { return fileno(file); }

}  // namespace platform::host

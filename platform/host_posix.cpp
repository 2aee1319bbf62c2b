// host_posix.cpp - DOS path and file rules on a POSIX host.
//
// POSIX names are case-sensitive, so a component that does not exist as written is
// looked for by scanning its directory for an entry equal to it ignoring ASCII case.
// Renames use the kernel's no-replace flag, falling back to link + unlink where the file
// system lacks it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_file.h"
#include "platform/host.h"

namespace platform {

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

bool entry_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The name on disk in `dir` for `name`, ignoring case; empty when there is none.
std::string find_in_directory(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(d)) {
    std::string_view candidate(entry->d_name);
    if (equal_ignoring_case(candidate, name) && (best.empty() || candidate < best))
      best = candidate;
  }
  closedir(d);
  return best;
}

bool is_regular_file(const std::string& path, struct stat& st) {
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

namespace host {

std::size_t kept_prefix_length(std::string_view) { return 0; }

std::string spelling_on_disk(const std::string& parent, std::string_view name) {
  if (entry_exists(parent + std::string(name))) return std::string(name);
  return find_in_directory(parent, name);
}

}  // namespace host

bool host::is_directory(std::FILE* file) {
  struct stat st;
  return fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode);
}

bool same_file(std::FILE* file, std::string_view dos_path) {
  struct stat open_st, path_st;
  return fstat(fileno(file), &open_st) == 0 && stat(host_path(dos_path).c_str(), &path_st) == 0 &&
         open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

bool file_exists(std::string_view dos_path) {
  struct stat st;
  return is_regular_file(host_path(dos_path), st);
}

std::optional<std::uint64_t> file_size(std::string_view dos_path) {
  struct stat st;
  if (!is_regular_file(host_path(dos_path), st)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool rename_no_replace(std::string_view from, std::string_view to) {
  std::string source = host_path(from);
  std::string target = host_path(to);
  // host_path has found any entry that differs from `to` only in letter case.
  if (!entry_exists(source) || entry_exists(target)) return false;
#ifdef SYS_renameat2
  constexpr unsigned RENAME_NOREPLACE_FLAG = 1;
  if (syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
              RENAME_NOREPLACE_FLAG) == 0)
    return true;
  if (errno != ENOSYS && errno != EINVAL) return false;
#endif
  if (link(source.c_str(), target.c_str()) != 0) {
    // File systems without hard links (FAT on a memory card): the check above is all
    // the protection left.
    if (errno != EPERM && errno != EOPNOTSUPP) return false;
    return std::rename(source.c_str(), target.c_str()) == 0;
  }
  if (unlink(source.c_str()) != 0) {
    unlink(target.c_str());
    return false;
  }
  return true;
}

bool remove_file(std::string_view dos_path) {
  return unlink(host_path(dos_path).c_str()) == 0;
}

bool truncate_file(std::string_view dos_path, std::uint64_t size) {
  return truncate(host_path(dos_path).c_str(), static_cast<off_t>(size)) == 0;
}

bool truncate_stream(std::FILE* file, std::uint64_t size) {
  return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
}

// A file system that cannot sync at all (some network and FUSE mounts answer EINVAL or
// ENOTSUP) has taken the data all the same: refusing every write there would stop the
// BBS for nothing. A real I/O error still fails.
namespace {
bool sync_failed(int result) { return result != 0 && errno != EINVAL && errno != ENOTSUP; }
}  // namespace

bool flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  return !sync_failed(fsync(fileno(file)));
}

bool flush_directory_of(std::string_view dos_path) {
  std::string path = host_path(dos_path);
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = !sync_failed(fsync(fd));
  close(fd);
  return ok;
}

}  // namespace platform

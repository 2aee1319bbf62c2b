// host_windows.cpp - the host's file calls on a Windows host.
//
// Windows keeps most of the DOS rules natively: names are case-insensitive and both
// slashes separate directories. What is left to do here:
//
//   - Every stream is opened in binary mode; the C library's own text mode is never used,
//     so text_file.cpp's translation yields the same bytes here as on every other host.
//   - Locks are LockFileEx over the whole file; links are left to Windows, which
//     resolves them when a file is opened.
//   - A name in another letter case is found by the system itself (FindFirstFile), one
//     name at a time, without reading the directory: nothing is kept of directories,
//     and a change of a name only clears host_path.cpp's answers.
//   - Durability is FlushFileBuffers on the stream's handle. Windows has no call that
//     forces a directory's entries out on their own, so flush_directory does nothing.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "platform/host.h"

namespace platform::host {

namespace {

constexpr DWORD NO_ATTRIBUTES = INVALID_FILE_ATTRIBUTES;

// FindFirstFile reads these as patterns; no name on disk holds them.
bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?<>\"") != std::string_view::npos;
}

// Errors that say a name does not exist, rather than that it could not be looked at.
bool is_absence(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// The name on disk of the last component of `path`: empty when it does not exist,
// nullopt when its directory cannot be read.
std::optional<std::string> name_on_disk(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    if (is_absence(GetLastError())) return std::string();
    return std::nullopt;
  }
  FindClose(search);
  return std::string(found.cFileName);
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool same_handle_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return a != INVALID_HANDLE_VALUE && b != INVALID_HANDLE_VALUE &&
         GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// A handle that only asks about what `path` names, a directory too.
HANDLE open_to_ask(const std::string& path) {
  return CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool handle_names_path(HANDLE open_handle, const std::string& path) {
  HANDLE path_handle = open_to_ask(path);
  if (path_handle == INVALID_HANDLE_VALUE) return false;
  bool same = same_handle_file(open_handle, path_handle);
  CloseHandle(path_handle);
  return same;
}

// An input must be a regular file (a disk file, not a directory); an output may also be
// a character device such as NUL.
bool acceptable(int fd, bool input, bool& absent) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0) return false;
  bool regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  if (input) {
    absent = !regular;
    return regular;
  }
  return regular || (st.st_mode & _S_IFMT) == _S_IFCHR;
}

bool seek_descriptor(int fd, std::uint64_t offset) {
  return offset <= static_cast<std::uint64_t>(std::numeric_limits<__int64>::max()) &&
         _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
}

}  // namespace

namespace os {

// Windows resolves its own links (reparse points) when a file is opened.
std::optional<std::string> link_target(const std::string&) { return std::nullopt; }

// Windows files keep no permission bits: `create_mode` has nothing to set.
std::FILE* open_stream(const std::string& path, const char* mode, bool& absent, unsigned,
                       bool& created) {
  absent = false;
  created = std::string_view(mode) != "r" && std::string_view(mode) != "r+" &&
            GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
            GetLastError() == ERROR_FILE_NOT_FOUND;
  std::FILE* file = std::fopen(path.c_str(), (std::string(mode) + "b").c_str());
  if (file == nullptr) {
    absent = errno == ENOENT;
    created = false;
    return nullptr;
  }
  if (!acceptable(_fileno(file), std::string_view(mode) == "r", absent)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::FILE* create_new(const std::string& path) {
  int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

// Windows has no unnamed files: a file of its own name in the directory, deleted by the
// system when its last handle closes.
std::FILE* create_unnamed(const std::string& beside) {
  std::size_t slash = beside.find_last_of("\\/");
  std::string dir = slash == std::string::npos ? "." : beside.substr(0, slash);
  char system_dir[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof system_dir, system_dir);
  for (const std::string& place : {dir, std::string(system_dir, length <= MAX_PATH ? length : 0)}) {
    char name[MAX_PATH + 1];
    if (place.empty() || GetTempFileNameA(place.c_str(), "lzh", 0, name) == 0) continue;
    HANDLE handle = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      DeleteFileA(name);
      continue;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      continue;
    }
    if (std::FILE* file = _fdopen(fd, "w+b")) return file;
    _close(fd);
  }
  return nullptr;
}

int open_for_append(const std::string& path, bool& created, unsigned) {
  for (;;) {
    created = false;
    constexpr DWORD SHARE = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
      handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
      created = handle != INVALID_HANDLE_VALUE;
      if (!created && GetLastError() == ERROR_FILE_EXISTS) continue;   // created meanwhile
    }
    if (handle == INVALID_HANDLE_VALUE) return -1;
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      return -1;
    }
    bool absent = false;
    if (!acceptable(fd, false, absent)) {
      _close(fd);
      return -1;
    }
    return fd;
  }
}

void close_descriptor(int fd) { _close(fd); }

bool lock_exclusive(int fd) {
  OVERLAPPED from_start{};
  return LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

bool try_lock_exclusive(int fd, bool& locked) {
  OVERLAPPED from_start{};
  locked = LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &from_start) != 0;
  return locked || GetLastError() == ERROR_LOCK_VIOLATION;
}

bool still_named(int fd, const std::string& path) { return handle_names_path(handle_of(fd), path); }

bool regular_size(int fd, bool& regular, std::uint64_t& size) {
  struct _stat64 st;
  if (_fstat64(fd, &st) != 0) return false;
  regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::optional<bool> presence(const std::string& path) {
  if (GetFileAttributesA(path.c_str()) != NO_ATTRIBUTES) return true;
  if (is_absence(GetLastError())) return false;
  return std::nullopt;
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

unsigned read_write_bits(int) { return 0666; }

bool read_byte_at(int fd, std::uint64_t offset, unsigned char& byte) {
  return seek_descriptor(fd, offset) && _read(fd, &byte, 1) == 1;
}

bool write_byte_at(int fd, std::uint64_t offset, unsigned char byte) {
  return seek_descriptor(fd, offset) && _write(fd, &byte, 1) == 1;
}

// Both offset words all ones: the system writes at the file's end as it is then, as on
// a handle opened for appending alone.
bool append_bytes(int fd, const char* data, std::size_t n, std::size_t& written) {
  written = 0;
  HANDLE handle = handle_of(fd);
  while (written < n) {
    OVERLAPPED at_end{};
    at_end.Offset = at_end.OffsetHigh = MAXDWORD;
    DWORD piece = static_cast<DWORD>(std::min<std::size_t>(n - written, 1u << 30));
    DWORD got = 0;
    if (!WriteFile(handle, data + written, piece, &got, &at_end) || got == 0) return false;
    written += got;
  }
  return true;
}

bool cut_to(int fd, std::uint64_t size) {
  return size <= static_cast<std::uint64_t>(std::numeric_limits<__int64>::max()) &&
         _chsize_s(fd, static_cast<__int64>(size)) == 0;
}

// Windows files carry no POSIX permission bits: the new file has the directory's
// inherited access, like the message had.
bool copy_permissions(int, int) { return true; }

// A file system that cannot flush at all (some network redirectors) has taken the data
// all the same; a real I/O error still fails.
bool sync_descriptor(int fd) {
  if (FlushFileBuffers(handle_of(fd))) return true;
  DWORD error = GetLastError();
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}

void start_writeback(int) {}

bool remove(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool flush_directory(const std::string&) { return true; }

std::optional<std::string> spelling_on_disk(const std::string& parent, std::string_view name) {
  if (has_wildcard(name)) return std::string();
  return name_on_disk(parent + std::string(name));
}

bool seek_stream(std::FILE* file, std::int64_t offset, int whence) {
  return _fseeki64(file, offset, whence) == 0;
}

std::int64_t stream_offset(std::FILE* file) { return _ftelli64(file); }

EntryKind entry_kind(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == NO_ATTRIBUTES) return EntryKind::absent;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::directory;
  return attributes & FILE_ATTRIBUTE_DEVICE ? EntryKind::other : EntryKind::file;
}

// Windows files keep no permission bits to search a directory by: one that may be
// written may have files created in it.
bool accessible(const std::string& path, Access access) {
  constexpr int READ_ACCESS = 4, WRITE_ACCESS = 2;
  return _access(path.c_str(), access == Access::read ? READ_ACCESS : WRITE_ACCESS) == 0;
}

bool same_entry(const std::string& a, const std::string& b) {
  HANDLE a_handle = open_to_ask(a);
  if (a_handle == INVALID_HANDLE_VALUE) return false;
  const bool same = handle_names_path(a_handle, b);
  CloseHandle(a_handle);
  return same;
}

std::optional<std::vector<std::string>> directory_names(const std::string& dir) {
  if (dir.empty()) return std::nullopt;
  const bool closed = dir.back() == '\\' || dir.back() == '/';
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + (closed ? "*" : "\\*")).c_str(), &found);
  std::vector<std::string> names;
  if (search == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;   // a drive's empty root
    return std::nullopt;
  }
  do {
    const std::string_view name(found.cFileName);
    if (name != "." && name != "..") names.emplace_back(name);
  } while (FindNextFileA(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) return std::nullopt;
  return names;
}

std::string current_directory() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return "";
  std::string path(size, '\0');
  const DWORD length = GetCurrentDirectoryA(size, path.data());
  if (length == 0 || length >= size) return "";
  path.resize(length);
  return path;
}

// Windows has no user ids: the name alone.
UserIdentity running_user() {
  UserIdentity user;
  char name[257];
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size)) user.name = name;
  return user;
}

std::optional<unsigned long> owner_id(const std::string&) { return std::nullopt; }

std::string user_name(unsigned long) { return ""; }

unsigned usable_processors() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
  return std::thread::hardware_concurrency();
}

}  // namespace os

int descriptor_of(std::FILE* file) { return _fileno(file); }

void listings_follow(const std::string&, Change) {}
void forget_listings() {}
std::uint64_t directory_reads() { return 0; }

}  // namespace platform::host

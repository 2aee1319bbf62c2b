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
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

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

bool handle_names_path(HANDLE open_handle, const std::string& path) {
  HANDLE path_handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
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

}  // namespace os

// A drive ("C:") is kept as written; what follows it is looked up on that drive.
std::size_t kept_prefix_length(std::string_view dos_path) {
  bool drive = dos_path.size() >= 2 && dos_path[1] == ':' && (dos_path[0] | 0x20) >= 'a' &&
               (dos_path[0] | 0x20) <= 'z';
  return drive ? 2 : 0;
}

int descriptor_of(std::FILE* file) { return _fileno(file); }

void listings_follow(const std::string&, Change) {}
void forget_listings() {}
std::uint64_t directory_reads() { return 0; }

}  // namespace platform::host

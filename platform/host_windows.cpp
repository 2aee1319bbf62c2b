// host_windows.cpp - DOS path and file rules on a Windows host.
//
// Windows keeps most of the DOS rules natively: names are case-insensitive, both slashes
// separate directories, and MoveFileEx without MOVEFILE_REPLACE_EXISTING refuses an
// existing target. What is left to do here:
//
//   - host_path turns every "/" into "\" and spells each existing component as it is on
//     disk, so a caller that keeps the resolved name (the message file that is rewritten
//     through a backup) keeps its letter case, as on POSIX.
//   - Every stream is opened in binary mode; the C library's own text mode is never used,
//     so text_file.cpp's translation yields the same bytes here as on every other host.
//   - Durability is FlushFileBuffers on the stream's handle. Windows has no call that
//     forces a directory's entries out on their own, so flush_directory_of does nothing.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <string>

#include "platform/dos_file.h"
#include "platform/host.h"

namespace platform {

namespace {

constexpr DWORD NO_ATTRIBUTES = INVALID_FILE_ATTRIBUTES;

// FindFirstFile reads these as patterns; no name on disk holds them.
bool has_wildcard(std::string_view name) {
  return name.find_first_of("*?<>\"") != std::string_view::npos;
}

// The name on disk of the last component of `path`, or empty when it does not exist.
std::string name_on_disk(const std::string& path) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return found.cFileName;
}

// Attributes of an existing regular file (not a directory), or nullopt.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> regular_file_data(std::string_view dos_path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(host_path(dos_path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  return data;
}

}  // namespace

namespace host {

// A drive ("C:") is kept as written; what follows it is looked up on that drive.
std::size_t kept_prefix_length(std::string_view dos_path) {
  bool drive = dos_path.size() >= 2 && dos_path[1] == ':' && (dos_path[0] | 0x20) >= 'a' &&
               (dos_path[0] | 0x20) <= 'z';
  return drive ? 2 : 0;
}

std::string spelling_on_disk(const std::string& parent, std::string_view name) {
  if (has_wildcard(name)) return {};
  return name_on_disk(parent + std::string(name));
}

}  // namespace host

bool host::is_directory(std::FILE* file) {
  struct _stat64 st;
  return _fstat64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) == _S_IFDIR;
}

bool same_file(std::FILE* file, std::string_view dos_path) {
  BY_HANDLE_FILE_INFORMATION open_info, path_info;
  HANDLE open_handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (open_handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(open_handle, &open_info))
    return false;
  HANDLE path_handle =
      CreateFileA(host_path(dos_path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (path_handle == INVALID_HANDLE_VALUE) return false;
  bool got = GetFileInformationByHandle(path_handle, &path_info) != 0;
  CloseHandle(path_handle);
  return got && open_info.dwVolumeSerialNumber == path_info.dwVolumeSerialNumber &&
         open_info.nFileIndexHigh == path_info.nFileIndexHigh &&
         open_info.nFileIndexLow == path_info.nFileIndexLow;
}

bool file_exists(std::string_view dos_path) { return regular_file_data(dos_path).has_value(); }

std::optional<std::uint64_t> file_size(std::string_view dos_path) {
  auto data = regular_file_data(dos_path);
  if (!data) return std::nullopt;
  return (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
}

bool rename_no_replace(std::string_view from, std::string_view to) {
  std::string source = host_path(from);
  std::string target = host_path(to);
  // MoveFileEx alone would let a rename that changes only the letter case through (it is
  // the same file to Windows); the target must not exist under any spelling.
  if (GetFileAttributesA(source.c_str()) == NO_ATTRIBUTES) return false;
  if (GetFileAttributesA(target.c_str()) != NO_ATTRIBUTES) return false;
  return MoveFileExA(source.c_str(), target.c_str(), 0) != 0;
}

bool remove_file(std::string_view dos_path) {
  return DeleteFileA(host_path(dos_path).c_str()) != 0;
}

bool truncate_file(std::string_view dos_path, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
  int fd = _open(host_path(dos_path).c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return false;
  bool ok = _chsize_s(fd, static_cast<__int64>(size)) == 0;
  if (_close(fd) != 0) ok = false;
  return ok;
}

bool truncate_stream(std::FILE* file, std::uint64_t size) {
  if (size > static_cast<std::uint64_t>(std::numeric_limits<__int64>::max())) return false;
  return _chsize_s(_fileno(file), static_cast<__int64>(size)) == 0;
}

bool flush_to_disk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (handle == INVALID_HANDLE_VALUE) return false;
  if (FlushFileBuffers(handle)) return true;
  // A file system that cannot flush at all (some network redirectors) has taken the data
  // all the same; a real I/O error still fails.
  DWORD error = GetLastError();
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED;
}

bool flush_directory_of(std::string_view) { return true; }

}  // namespace platform

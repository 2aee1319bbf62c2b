// message_replace_windows.cpp - the host calls under message_replace.h on a Windows host.
//
// The message is opened sharing read, write and delete access: other runs may open it to
// append (and wait for the lock), and it may be linked and renamed over while open.
//
// A classic rename (MoveFileEx) refuses to replace a file that any handle has open. The
// rename with POSIX semantics (Windows 10 on NTFS) replaces it all the same, and the lock
// is held through it. Where the system has none (older systems, FAT, Wine) the old file
// is closed, and its lock released, just before MoveFileEx: a run that opens it in that
// instant keeps the rename from happening, and the run fails with the message whole.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform::host::os {

std::FILE* open_shared_for_reading(const std::string& path) {
  constexpr DWORD SHARE = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, SHARE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // A directory cannot be opened so; a device or pipe is no message.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (file == nullptr) _close(fd);
  return file;
}

LinkResult link_no_replace(const std::string& from, const std::string& to) {
  if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return LinkResult::linked;
  DWORD error = GetLastError();
  // FAT and other volumes without hard links.
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ? LinkResult::no_links
                                                                         : LinkResult::refused;
}

namespace {

// FileRenameInfoEx and its flags, which older headers lack.
constexpr auto RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD REPLACE_IF_EXISTS = 0x1, POSIX_SEMANTICS = 0x2;

std::wstring wide(const std::string& path) {
  int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring result(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, result.data(), n);
  result.resize(static_cast<std::size_t>(n - 1));
  return result;
}

// The rename of `from` over `to` with POSIX semantics, `to` open or not.
bool rename_over_open_file(const std::string& from, const std::string& to) {
  std::wstring target(MAX_PATH + 1, L'\0');
  DWORD length = GetFullPathNameW(wide(to).c_str(), static_cast<DWORD>(target.size()),
                                  target.data(), nullptr);
  if (length == 0 || length >= target.size()) return false;
  target.resize(length);
  std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  DWORD flags = REPLACE_IF_EXISTS | POSIX_SEMANTICS;
  std::memcpy(info, &flags, sizeof flags);   // the Flags word over ReplaceIfExists
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::memcpy(info->FileName, target.data(), info->FileNameLength);
  constexpr DWORD SHARE = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE handle = CreateFileA(from.c_str(), DELETE | SYNCHRONIZE | GENERIC_WRITE, SHARE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool renamed = SetFileInformationByHandle(handle, RENAME_INFO_EX, info,
                                            static_cast<DWORD>(buffer.size())) != 0;
  // The file's entry under its new name goes to the disk with it, as write-through would.
  if (renamed) FlushFileBuffers(handle);
  CloseHandle(handle);
  return renamed;
}

}  // namespace

bool replace_file(const std::string& from, const std::string& to, ByteInput& locked) {
  bool renamed = rename_over_open_file(from, to);
  if (!renamed) {
    locked.close();
    renamed = MoveFileExA(from.c_str(), to.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  return renamed;
}

}  // namespace platform::host::os

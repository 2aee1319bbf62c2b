// disk_entry.cpp - kinds and access of the setup check's paths, asked of the system.
//
// Access is asked with access()/_access() rather than read from the permission bits:
// the system answers for the user running the check, root included.
#include "infoserver/disk_entry.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "common/ascii.h"
#include "platform/dos_file.h"

namespace infoserver {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
bool may_read(const std::string& path) { return _access(path.c_str(), 4) == 0; }
bool may_write(const std::string& path) { return _access(path.c_str(), 2) == 0; }
bool may_create_in(const std::string& dir) { return may_write(dir); }
#else
bool may_read(const std::string& path) { return access(path.c_str(), R_OK) == 0; }
bool may_write(const std::string& path) { return access(path.c_str(), W_OK) == 0; }
bool may_create_in(const std::string& dir) { return access(dir.c_str(), W_OK | X_OK) == 0; }
#endif

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DiskEntry look_at(std::string_view dos_path) {
  DiskEntry entry;
  std::optional<std::string> host_path = platform::host_path(dos_path);
  if (!host_path) {
    entry.kind = DiskEntry::unknown;
    entry.host_path = std::string(dos_path);
    return entry;
  }
  entry.host_path = *host_path;
  // Without its closing separators, so a path through a file is told as that file
  // ("not a directory") rather than as nothing.
  std::string_view bare = entry.host_path;
  while (bare.size() > 1 && (bare.ends_with('/') || bare.ends_with('\\'))) bare.remove_suffix(1);
  std::error_code ec;
  fs::file_status status = fs::status(fs::path(bare), ec);
  switch (status.type()) {
    case fs::file_type::not_found:
    case fs::file_type::none:
      return entry;
    case fs::file_type::regular:
      entry.kind = DiskEntry::file;
      break;
    case fs::file_type::directory:
      entry.kind = DiskEntry::directory;
      break;
    default:
      entry.kind = DiskEntry::other;
      break;
  }
  entry.readable = may_read(entry.host_path);
  entry.writable = entry.kind == DiskEntry::directory ? may_create_in(entry.host_path)
                                                      : may_write(entry.host_path);
  return entry;
}

std::string parent_directory(const std::string& host_path) {
  std::size_t separator = host_path.find_last_of("/\\");
  return separator == std::string::npos ? "" : host_path.substr(0, separator + 1);
}

bool list_info_numbers(const std::string& host_dir, std::string_view stem,
                       std::set<std::string>& numbers) {
  std::error_code ec;
  fs::directory_iterator it(host_dir, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() != stem.size() + 4 || name[stem.size()] != '.') continue;
    bool match = true;
    for (std::size_t i = 0; i < stem.size() && match; ++i)
      match = common::to_upper_ascii(name[i]) == common::to_upper_ascii(stem[i]);
    std::string digits = name.substr(stem.size() + 1);
    if (match && is_digit(digits[0]) && is_digit(digits[1]) && is_digit(digits[2]))
      numbers.insert(digits);
  }
  return !ec;
}

}  // namespace infoserver

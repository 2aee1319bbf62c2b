// disk_entry.cpp - kinds and access of the setup check's paths, asked of the system.
//
// Access is asked with access()/_access() rather than read from the permission bits:
// the system answers for the user running the check, root included.
//
// User names are read from /etc/passwd itself, not through the C library's name service:
// in a statically linked program that service loads the system's shared libraries,
// which may not match (and a BBS user is a local user).
#include "disk_entry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/ascii.h"
#include "platform/dos_file.h"
#include "platform/text_file.h"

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

#ifndef _WIN32
// The name /etc/passwd gives the user id; empty when it gives none.
std::string user_name(uid_t id) {
  std::ifstream passwd("/etc/passwd");
  const std::string id_text = std::to_string(id);
  for (std::string line; std::getline(passwd, line);) {
    // name:password:uid:...
    std::size_t first = line.find(':');
    std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    if (third != std::string::npos && line.compare(second + 1, third - second - 1, id_text) == 0)
      return line.substr(0, first);
  }
  return "";
}
#endif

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

bool has_cr_only_line_ends(const std::string& host_path) {
  // Opened as a run opens it: never waiting on a FIFO put there meanwhile.
  platform::File file = platform::open_host_file(host_path, "r");
  if (!file.is_open()) return false;
  bool carriage_return = false;
  for (int c; (c = std::getc(file.get())) != EOF && c != platform::CTRL_Z;) {
    if (c == '\n') return false;
    carriage_return = carriage_return || c == '\r';
  }
  return carriage_return;
}

#ifdef _WIN32
CheckingUser checking_user() {
  CheckingUser user;
  char name[257];
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size)) user.name = name;
  return user;
}

std::string owner_other_than_root(const std::string&) { return ""; }
#else
CheckingUser checking_user() {
  const uid_t id = getuid();
  return {user_name(id), id, id == 0};
}

std::string owner_other_than_root(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0 || st.st_uid == 0) return "";
  std::string name = user_name(st.st_uid);
  return name.empty() ? std::string("#").append(std::to_string(st.st_uid)) : name;
}
#endif

}  // namespace infoserver

// host_entries.cpp - kinds, identity and listings of host paths, through the standard
// library's file-system calls, which answer alike on every host.
#include "platform/host_entries.h"

#include <filesystem>
#include <system_error>

#include "platform/host.h"

namespace platform {

namespace fs = std::filesystem;

// Links are followed: a link to a directory counts as a directory, and one whose target is missing
// as absent. A status that fails altogether has the type none and is also taken as absent.
EntryKind entry_kind(const std::string& host_path) {
  std::error_code ec;
  switch (fs::status(fs::path(host_path), ec).type()) {
    case fs::file_type::not_found:
    case fs::file_type::none:
      return EntryKind::absent;
    case fs::file_type::regular:
      return EntryKind::file;
    case fs::file_type::directory:
      return EntryKind::directory;
    default:
      return EntryKind::other;
  }
}

// An error, such as neither path existing, gives false rather than an exception.
bool same_entry(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

std::optional<std::vector<std::string>> directory_names(const std::string& host_dir) {
  std::error_code ec;
  fs::directory_iterator it(host_dir, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  // A failed increment turns the iterator into the end one, so the loop stops as if it were done;
  // the check of `ec` afterwards keeps a partial list from passing as whole.
  for (; it != fs::directory_iterator(); it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) return std::nullopt;
  return names;
}

std::string last_component(const std::string& host_path) {
  return fs::path(host_path).filename().string();
}

// A drive alone does not make a path absolute: on Windows "C:X" is relative, "C:\X" is not.
bool is_relative(const std::string& host_path) {
  return !fs::path(host_path).has_root_directory();
}

// Empty when the directory cannot be told.
std::string current_directory() {
  std::error_code ec;
  return fs::current_path(ec).string();
}

char host_separator() { return host::SEPARATOR; }

}  // namespace platform

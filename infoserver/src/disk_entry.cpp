// disk_entry.cpp - kinds and access of the setup check's paths, as a run looks them up.
#include "disk_entry.h"

#include <cstdio>

#include "infoserver/server_settings.h"
#include "platform/dos_file.h"
#include "platform/host_facts.h"
#include "platform/text_file.h"

namespace infoserver {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The kinds the platform tells, the check's own `unknown` aside.
DiskEntry::Kind kind_of(platform::EntryKind kind) {
  using platform::EntryKind;
  return kind == EntryKind::file        ? DiskEntry::file
         : kind == EntryKind::directory ? DiskEntry::directory
         : kind == EntryKind::other     ? DiskEntry::other
                                        : DiskEntry::absent;
}

}  // namespace

DiskEntry look_at(std::string_view dos_path) {
  DiskEntry entry;
  std::optional<platform::HostPath> host_path = platform::host_path(platform::DosPath(dos_path));
  if (!host_path) {
    entry.kind = DiskEntry::unknown;
    entry.host_path = platform::HostPath(std::string(dos_path));
    return entry;
  }
  entry.host_path = *host_path;
  // Without its closing separators, so a path through a file is told as that file
  // ("not a directory") rather than as nothing.
  std::string_view bare = host_path->text();
  while (bare.size() > 1 && platform::HostPath::is_separator(bare.back())) bare.remove_suffix(1);
  entry.kind = kind_of(platform::entry_kind(platform::HostPath(std::string(bare))));
  if (entry.kind == DiskEntry::absent) return entry;
  entry.readable = platform::may_read(entry.host_path);
  entry.writable = entry.kind == DiskEntry::directory ? platform::may_create_in(entry.host_path)
                                                      : platform::may_write(entry.host_path);
  return entry;
}

bool list_info_numbers(const ServerSettings& settings, const platform::HostPath& dir,
                       std::set<std::string>& numbers) {
  std::optional<std::vector<std::string>> names = platform::directory_names(dir);
  if (!names) return false;
  const std::size_t stem = settings.file_stem.view().size();
  for (const std::string& name : *names) {
    if (name.size() != stem + 4 || name[stem] != '.') continue;
    std::string digits = name.substr(stem + 1);
    if (!is_digit(digits[0]) || !is_digit(digits[1]) || !is_digit(digits[2])) continue;
    // The entry is an info file when a run's lookup of that number lands on it (the stem
    // in any letter case). A lookup that fails is the entry's to report.
    std::optional<platform::HostPath> found =
        platform::host_path(platform::DosPath(info_file_name(settings, digits)));
    if (!found || found->name() == name) numbers.insert(digits);
  }
  return true;
}

bool has_cr_only_line_ends(const platform::HostPath& path) {
  // Opened as a run opens it: never waiting on a FIFO put there meanwhile.
  platform::File file = platform::open_host_file(path, "r");
  if (!file.is_open()) return false;
  bool carriage_return = false;
  for (int c; (c = std::getc(file.get())) != EOF && c != platform::CTRL_Z;) {
    if (c == '\n') return false;
    carriage_return = carriage_return || c == '\r';
  }
  return carriage_return;
}

}  // namespace infoserver

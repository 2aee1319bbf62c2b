// host_path.cpp - DOS paths resolved component by component into host paths, on any host,
// and the drive-letter rule.
//
// Each component that exists on disk is replaced by its spelling there (an exact match
// first, otherwise the first entry by byte order that differs only in ASCII letter
// case). Once a component matches nothing, the rest is kept as written, so a file about
// to be created gets its name as written. A directory that cannot be read stops the
// lookup with a failure: taking it for "no such name" would create a second file beside
// the one the BBS reads, or answer "no info" for a file that is there.
//
// Each answer is kept, by the path looked up, until this process changes a name
// (note_change): a message's name, looked up by every step of a run, costs one lookup.
#include "platform/dos_file.h"

#include <unordered_map>

#include "platform/host.h"

namespace platform {

namespace {

// Links of links are followed up to this depth, as the kernel does.
constexpr int MAX_LINKS = 40;

// What separates directories in a DOS path.
constexpr std::string_view DOS_SEPARATORS = "/\\";

// A letter A to Z (any case) and a colon.
bool begins_with_drive_letter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The spelling on disk found for each path looked up (empty: none), this run.
std::unordered_map<std::string, std::string> answers;

std::optional<std::string> remembered_spelling(const std::string& parent, std::string_view name) {
  std::string path = parent + std::string(name);
  if (auto known = answers.find(path); known != answers.end()) return known->second;
  std::optional<std::string> on_disk = host::calls().spelling_on_disk(parent, name);
  if (on_disk) answers.emplace(std::move(path), *on_disk);
  return on_disk;
}

// Where the last component of a host path starts.
std::size_t name_start(const std::string& path) {
  std::size_t at = path.size();
  while (at > host::kept_prefix_length(path) && !HostPath::is_separator(path[at - 1])) --at;
  return at;
}

}  // namespace

std::string_view DosPath::directory() const {
  const std::size_t separator = text_.find_last_of(DOS_SEPARATORS);
  return std::string_view(text_).substr(0, separator == std::string::npos ? 0 : separator + 1);
}

std::string_view HostPath::directory() const {
  return std::string_view(text_).substr(0, name_start(text_));
}

std::string_view HostPath::name() const {
  return std::string_view(text_).substr(name_start(text_));
}

bool HostPath::is_relative() const {
  const std::size_t drive = host::kept_prefix_length(text_);
  return drive == text_.size() || !is_separator(text_[drive]);
}

bool drive_letter_is_ordinary_name(const DosPath& dos_path) {
  return !host::HAS_DRIVES && begins_with_drive_letter(dos_path.text());
}

namespace host {

std::size_t kept_prefix_length(std::string_view path) {
  return HAS_DRIVES && begins_with_drive_letter(path) ? 2 : 0;
}

void note_change(const std::string& path, Change change) {
  answers.clear();
  listings_follow(path, change);
}

}  // namespace host

void forget_lookups() {
  answers.clear();
  host::forget_listings();
}

std::uint64_t directory_reads() { return host::directory_reads(); }

std::optional<HostPath> host_path(const DosPath& dos) {
  const std::string_view dos_path = dos.text();
  std::size_t i = host::kept_prefix_length(dos_path);
  std::string result(dos_path.substr(0, i));
  bool resolving = true;
  while (i < dos_path.size()) {
    if (dos_path[i] == '/' || dos_path[i] == '\\') {
      result += HostPath::SEPARATOR;
      ++i;
      continue;
    }
    std::size_t end = dos_path.find_first_of(DOS_SEPARATORS, i);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view name = dos_path.substr(i, end - i);
    i = end;
    if (resolving && name != "." && name != "..") {
      std::optional<std::string> on_disk = remembered_spelling(result, name);
      if (!on_disk) return std::nullopt;
      if (on_disk->empty()) {
        resolving = false;
      } else {
        result += *on_disk;
        continue;
      }
    }
    result += name;
  }
  return HostPath(std::move(result));
}

std::optional<HostPath> spelled_on_disk(const HostPath& path) {
  const std::string directory(path.directory());
  std::optional<std::string> on_disk = remembered_spelling(directory, path.name());
  if (!on_disk) return std::nullopt;
  return on_disk->empty() ? path : HostPath(directory + *on_disk);
}

std::optional<HostPath> file_path(const DosPath& dos_path) {
  std::optional<HostPath> path = host_path(dos_path);
  for (int links = 0; path; ++links) {
    std::optional<std::string> target = host::calls().link_target(path->text());
    if (!target) return path;
    if (links == MAX_LINKS) return std::nullopt;
    path = HostPath(std::move(*target));
  }
  return path;
}

}  // namespace platform

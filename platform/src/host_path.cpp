// host_path.cpp - DOS paths resolved component by component, then opened, renamed or
// deleted, on any host.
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

#include "host.h"

namespace platform {

namespace {

// Links of links are followed up to this depth, as the kernel does.
constexpr int MAX_LINKS = 40;

// The spelling on disk found for each path looked up (empty: none), this run.
std::unordered_map<std::string, std::string> answers;

std::optional<std::string> remembered_spelling(const std::string& parent, std::string_view name) {
  std::string path = parent + std::string(name);
  if (auto known = answers.find(path); known != answers.end()) return known->second;
  std::optional<std::string> on_disk = host::spelling_on_disk(parent, name);
  if (on_disk) answers.emplace(std::move(path), *on_disk);
  return on_disk;
}

}  // namespace

namespace host {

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

std::optional<std::string> host_path(std::string_view dos_path) {
  std::size_t i = host::kept_prefix_length(dos_path);
  std::string result(dos_path.substr(0, i));
  bool resolving = true;
  while (i < dos_path.size()) {
    if (dos_path[i] == '/' || dos_path[i] == '\\') {
      result += host::SEPARATOR;
      ++i;
      continue;
    }
    std::size_t end = dos_path.find_first_of("/\\", i);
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
  return result;
}

std::optional<std::string> file_path(std::string_view dos_path) {
  std::optional<std::string> path = host_path(dos_path);
  for (int links = 0; path; ++links) {
    std::optional<std::string> target = host::link_target(*path);
    if (!target) return path;
    if (links == MAX_LINKS) return std::nullopt;
    path = std::move(target);
  }
  return path;
}

File open_file(std::string_view dos_path, const char* mode) {
  bool absent = false;
  return open_file(dos_path, mode, absent);
}

File open_file(std::string_view dos_path, const char* mode, bool& absent) {
  absent = false;
  std::optional<std::string> path = file_path(dos_path);
  bool created = false;
  return File(path ? host::open_stream(*path, mode, absent, 0666, created) : nullptr);
}

File open_host_file(const std::string& path, const char* mode) {
  bool created = false;
  return open_host_file(path, mode, 0666, created);
}

File open_host_file(const std::string& path, const char* mode, unsigned create_mode,
                    bool& created) {
  bool absent = false;
  return File(host::open_stream(path, mode, absent, create_mode, created));
}

bool same_file(std::FILE* file, std::string_view dos_path) {
  std::optional<std::string> path = host_path(dos_path);
  return path && host::still_named(host::descriptor_of(file), *path);
}

bool rename_no_replace(std::string_view from, std::string_view to) {
  // host_path finds any entry that differs from `to` only in letter case.
  std::optional<std::string> source = host_path(from);
  std::optional<std::string> target = host_path(to);
  return source && target && rename_host_file(*source, *target);
}

bool remove_file(std::string_view dos_path) {
  std::optional<std::string> path = host_path(dos_path);
  return path && remove_host_file(*path);
}

}  // namespace platform

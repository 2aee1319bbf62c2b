// directory_posix.cpp - reading a POSIX directory: its listing, and finding a name in it
// ignoring ASCII letter case at a cost that does not grow with the directory.
//
// The BBS keeps thousands of messages in one directory and starts a program per message,
// so reading the directory for every name a run asks about would cost more than the run.
// The name as written is tried first (one lstat); only when it is absent is the
// directory searched, in the cheaper of two ways:
//   - probing: the name's spellings in other letter cases are tried by lstat, in byte
//     order, so the first one found is the one the lookup takes. There are 2^letters of
//     them ("12345.LZH": 8, "OUT.LZH": 64);
//   - reading the directory, at a cost in proportion to its size on disk: with 20,000
//     entries, about that of 500 to 2,000 probes.
// The directory's size (st_size) tells which is cheaper. The probes are counted per
// directory, so that all the names of a run together never cost much more than one
// reading. A directory read is kept for the rest of the run and serves every later name
// in it; it follows each create, rename and remove of this process (note_change).
// Directories are told apart by device and inode, whatever path reached them, and a
// listing serves only while the directory's change time is the one it was read at (or
// that this process's own change, followed into the listing, left): a directory that
// another process changed, or a new one under an inode number used before, is read
// again.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform::host {

namespace {

// Bytes of directory (st_size) that take as long to read as one probe takes: measured
// 190 (tmpfs) to 900 (ext4) on a PC.
constexpr std::uint64_t BYTES_PER_PROBE = 512;
// A name with more letters is never probed (2^24 probes outcost any directory).
constexpr unsigned MAX_PROBED_LETTERS = 24;

struct Directory {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t probes = 0;   // made in it so far
  bool listed = false;
  struct timespec changed = {};   // the directory's change time the listing holds
  std::string names;          // once listed: every entry, each followed by a NUL
};

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The few directories a run searches.
std::vector<Directory> directories;
std::uint64_t reads = 0;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string directory_name(const std::string& parent) { return parent.empty() ? "." : parent; }

Directory* known(const struct stat& st) {
  for (Directory& d : directories)
    if (d.device == st.st_dev && d.inode == st.st_ino) return &d;
  return nullptr;
}

Directory& record_of(const struct stat& st) {
  if (Directory* d = known(st)) return *d;
  Directory& d = directories.emplace_back();
  d.device = st.st_dev;
  d.inode = st.st_ino;
  return d;
}

// The first spelling of `name` in byte order, other than `name` itself, that exists in
// `parent`; empty when none does; nullopt when a probe failed otherwise than by absence
// (the directory is then read, which tells absence from failure). Capitals sort before
// small letters, so counting up with one bit per letter, the first letter highest and 1
// for small, goes through the spellings in byte order.
std::optional<std::string> probe(const std::string& parent, std::string_view name,
                                 const std::vector<std::size_t>& letters) {
  const std::uint64_t count = std::uint64_t{1} << letters.size();
  std::string candidate(name);
  for (std::uint64_t spelling = 0; spelling < count; ++spelling) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const bool small = (spelling >> (letters.size() - 1 - i)) & 1;
      char& c = candidate[letters[i]];
      c = small ? lower(c) : upper(c);
    }
    if (candidate == name) continue;   // tried first, as written
    struct stat st;
    if (lstat((parent + candidate).c_str(), &st) == 0) return candidate;
    if (errno != ENOENT) return std::nullopt;
  }
  return std::string();
}

// Hands every entry's name to `each`, in the system's order; false when the directory
// cannot be read to its end. `opened`: it could be opened.
template <typename Each>
bool for_each_entry(const std::string& path, bool& opened, Each each) {
  DIR* dir = opendir(path.c_str());
  opened = dir != nullptr;
  if (dir == nullptr) return false;
  errno = 0;
  while (dirent* entry = readdir(dir)) each(entry->d_name);
  const bool read_failed = errno != 0;
  closedir(dir);
  return !read_failed;
}

// Reads every entry's name into `d`, the directory being `st` as it was just before;
// false when it cannot be read.
bool read_directory(const std::string& parent, const struct stat& st, Directory& d) {
  std::string names;
  bool opened = false;
  const bool read = for_each_entry(directory_name(parent), opened, [&names](const char* name) {
    names += name;
    names += '\0';
  });
  if (opened) ++reads;
  if (!read) return false;
  d.names = std::move(names);
  d.listed = true;
  d.changed = st.st_ctim;
  return true;
}

// The first entry of a listing by byte order that equals `name` ignoring case; empty
// when there is none.
std::string first_match(std::string_view names, std::string_view name) {
  std::string_view best;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    const std::string_view entry = names.substr(at, end - at);
    if (equal_ignoring_case(entry, name) && (best.empty() || entry < best)) best = entry;
    at = end + 1;
  }
  return std::string(best);
}

// Where the exact entry `name` starts in a listing, or npos.
std::size_t entry_at(std::string_view names, std::string_view name) {
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    if (names.substr(at, end - at) == name) return at;
    at = end + 1;
  }
  return std::string_view::npos;
}

}  // namespace

namespace os {

std::optional<std::string> spelling_on_disk(const std::string& parent, std::string_view name) {
  struct stat st;
  if (lstat((parent + std::string(name)).c_str(), &st) == 0) return std::string(name);
  if (stat(directory_name(parent).c_str(), &st) != 0) {
    // No such directory is no such name; one that cannot be looked at is a failure.
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    return std::nullopt;
  }
  if (!S_ISDIR(st.st_mode)) return std::string();
  Directory& d = record_of(st);
  if (d.listed && !same_time(d.changed, st.st_ctim)) d.listed = false;
  if (!d.listed) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < name.size(); ++i)
      if (is_letter(name[i])) letters.push_back(i);
    if (letters.size() <= MAX_PROBED_LETTERS) {
      const std::uint64_t spellings = std::uint64_t{1} << letters.size();
      const std::uint64_t size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
      if ((d.probes + spellings) * BYTES_PER_PROBE <= size) {
        d.probes += spellings;
        if (std::optional<std::string> found = probe(parent, name, letters)) return found;
      }
    }
    if (!read_directory(parent, st, d)) return std::nullopt;
  }
  return first_match(d.names, name);
}

std::optional<std::vector<std::string>> directory_names(const std::string& dir) {
  std::vector<std::string> names;
  bool opened = false;
  const bool read = for_each_entry(dir, opened, [&names](std::string_view name) {
    if (name != "." && name != "..") names.emplace_back(name);
  });
  if (!read) return std::nullopt;
  return names;
}

}  // namespace os

void listings_follow(const std::string& path, Change change) {
  bool any_listed = false;
  for (const Directory& d : directories) any_listed = any_listed || d.listed;
  if (!any_listed) return;
  const std::size_t slash = path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string_view name = std::string_view(path).substr(parent.size());
  struct stat st;
  if (stat(directory_name(parent).c_str(), &st) != 0) {
    forget_listings();   // no longer to be told apart: it may be one that was read
    return;
  }
  Directory* d = known(st);
  if (d == nullptr || !d->listed) return;
  d->changed = st.st_ctim;
  const std::size_t at = entry_at(d->names, name);
  if (change == Change::created && at == std::string::npos) {
    d->names += name;
    d->names += '\0';
  } else if (change == Change::removed && at != std::string::npos) {
    d->names.erase(at, name.size() + 1);
  }
}

void forget_listings() { directories.clear(); }

std::uint64_t directory_reads() { return reads; }

}  // namespace platform::host

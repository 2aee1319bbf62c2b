// files.h - the files and directories a test lays out and looks at afterwards. Paths are
// plain strings in the host's spelling; every call works on both hosts, and those a host
// lacks (links, FIFOs, permission bits) answer false there for the test to skip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

// `dir` and `name` joined with the host's separator.
std::string join(const std::string& dir, const std::string& name);
// The directory part of `path` ("" when it has none), its last name, and that name
// without its extension.
std::string parent_of(const std::string& path);
std::string file_name_of(const std::string& path);
std::string stem_of(const std::string& path);

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() joined with name (with the directory's closing separator when name is "").
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Whether anything has the name (a link counts, wherever it points).
bool exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::string& dir);
// Every path below `root`, directories and files, in no set order.
std::vector<std::string> list_tree(const std::string& root);

// Creates the directory and any missing parents; throws when it cannot.
void make_directories(const std::string& path);
// Removes a file, a link or an empty directory; false when nothing was removed.
bool remove_path(const std::string& path);
// Renames, replacing what has the new name; throws when it cannot.
void rename_path(const std::string& from, const std::string& to);
// Grows or cuts the file to `size` bytes (sparse where the host can); false when it cannot,
// with the system's reason in `why_not` when given.
bool resize_file(const std::string& path, std::uint64_t size, std::string* why_not = nullptr);
// The file's size; nullopt when it has none.
std::optional<std::uint64_t> file_size(const std::string& path);

// What the name is, links followed except for is_symlink.
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);
bool is_symlink(const std::string& path);
bool is_fifo(const std::string& path);
bool is_character_device(const std::string& path);

// A symbolic link at `link` holding `target`; false where it cannot be made.
bool make_symlink(const std::string& target, const std::string& link);
// What the link holds.
std::string read_symlink(const std::string& link);
// A second name for a file; false where it cannot be made, with the system's reason in
// `why_not` when given.
bool make_hard_link(const std::string& existing, const std::string& link,
                    std::string* why_not = nullptr);

// The permission bits (07777 at most) of what the name leads to, and setting them.
unsigned permissions(const std::string& path);
void set_permissions(const std::string& path, unsigned bits);
// Takes the bits away, or gives them back.
void remove_permissions(const std::string& path, unsigned bits);
void add_permissions(const std::string& path, unsigned bits);

// Gives the file to another user and group, and tells whose it is; false and nullopt
// where the host has no such ids (Windows).
struct Owner {
  unsigned long user, group;
};
bool change_owner(const std::string& path, Owner owner);
std::optional<Owner> owner_of(const std::string& path);

// Makes a FIFO (named pipe) at `path`; false where the host has none (Windows).
bool make_fifo(const std::string& path);

// A peer for a FIFO: holds it open for reading and writing, so that an open of either
// end finds the other one there, and no open of its own ever waits.
class FifoPeer {
 public:
  explicit FifoPeer(const std::string& path);
  ~FifoPeer();
  FifoPeer(const FifoPeer&) = delete;
  FifoPeer& operator=(const FifoPeer&) = delete;

 private:
  int fd_;
};

// The size the directory itself has on disk (its entries' room); nullopt where the host
// does not tell.
std::optional<std::uint64_t> directory_size(const std::string& dir);

}  // namespace platform::testing

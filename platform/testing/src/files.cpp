// files.cpp - the tests' file helpers over the standard library's file system, the same
// on every host; making a temporary directory and FIFOs are in files_<host>.cpp.
#include "platform/testing/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/testing/host_kind.h"

namespace fs = std::filesystem;

namespace platform::testing {

// Wraps std::filesystem and file streams in functions that take and return plain strings. Where a
// failed filesystem library call is answered with false or nullopt, the error_code overload is
// used; listing, creating directories, renaming, reading links and changing permissions use the
// throwing overloads. Checks on a name follow links through status, or look at the link itself
// through symlink_status. Nothing is shared between calls except the path a TempDir keeps and
// removes at its end.
std::string join(const std::string& dir, const std::string& name) {
  return (fs::path(dir) / name).string();
}

std::string parent_of(const std::string& path) { return fs::path(path).parent_path().string(); }

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

std::string stem_of(const std::string& path) { return fs::path(path).stem().string(); }

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test process.
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& name) const {
  return name.empty() ? path_ + "/" : join(path_, name);
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  // Binary mode keeps Windows from writing each \n as \r\n, so the file holds exactly the given
  // bytes.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // The iterator yields names in no specified order; sorting lets a test compare against a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> list_tree(const std::string& root) {
  std::vector<std::string> paths;
  // Links to directories are listed but not entered, so a link back to a parent cannot make the
  // walk endless.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.push_back(entry.path().string());
  return paths;
}

void make_directories(const std::string& path) { fs::create_directories(path); }

bool remove_path(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

void rename_path(const std::string& from, const std::string& to) { fs::rename(from, to); }

bool resize_file(const std::string& path, std::uint64_t size, std::string* why_not) {
  std::error_code ec;
  fs::resize_file(path, size, ec);
  if (ec && why_not) *why_not = ec.message();
  return !ec;
}

std::optional<std::uint64_t> file_size(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // On failure the size is the largest uintmax_t, so ec has to be checked before the value is
  // used.
  if (ec) return std::nullopt;
  return size;
}

namespace {
// A missing name or a dangling link gives not_found, and other errors give none or unknown; the
// checks below then answer false instead of throwing.
fs::file_type type_of(const std::string& path) {
  std::error_code ec;
  return fs::status(path, ec).type();
}
}  // namespace

bool is_directory(const std::string& path) { return type_of(path) == fs::file_type::directory; }
bool is_regular_file(const std::string& path) { return type_of(path) == fs::file_type::regular; }
bool is_fifo(const std::string& path) { return type_of(path) == fs::file_type::fifo; }
bool is_character_device(const std::string& path) {
  return type_of(path) == fs::file_type::character;
}

bool is_symlink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec));
}

// Windows makes links for the privileged only: the tests treat it as a host without them.
bool make_symlink(const std::string& target, const std::string& link) {
  if (HOST_IS_WINDOWS) return false;
  std::error_code ec;
  // The target is stored as given and need not exist; a relative one is resolved from the link's
  // own directory.
  fs::create_symlink(target, link, ec);
  return !ec;
}

std::string read_symlink(const std::string& link) { return fs::read_symlink(link).string(); }

bool make_hard_link(const std::string& existing, const std::string& link, std::string* why_not) {
  std::error_code ec;
  fs::create_hard_link(existing, link, ec);
  if (ec && why_not) *why_not = ec.message();
  return !ec;
}

unsigned permissions(const std::string& path) {
  return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::mask);
}

void set_permissions(const std::string& path, unsigned bits) {
  fs::permissions(path, static_cast<fs::perms>(bits), fs::perm_options::replace);
}

void remove_permissions(const std::string& path, unsigned bits) {
  // Clears just the given bits: removing 0200 from 0644 leaves 0444, and add_permissions with 0200
  // brings back 0644.
  fs::permissions(path, static_cast<fs::perms>(bits), fs::perm_options::remove);
}

void add_permissions(const std::string& path, unsigned bits) {
  fs::permissions(path, static_cast<fs::perms>(bits), fs::perm_options::add);
}

}  // namespace platform::testing

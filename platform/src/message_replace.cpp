// message_replace.cpp - the locked read, the backup as a second name, the replacing
// rename.
#include "platform/message_replace.h"

#include <array>
#include <optional>

#include "platform/dos_file.h"

#include "host.h"
#include "message_replace_host.h"

namespace platform {

namespace {

// A file that keeps being replaced while this run waits for its lock is given up after
// this many fresh opens (a failure, never a wrong file).
constexpr int MAX_REOPENS = 100;

// The copy of `file` into the new file `backup` (created exclusively), flushed to the
// disk; the copy is removed again when it fails.
bool copy_to_new_file(File& file, const std::string& backup) {
  File copy = create_new_file(backup);
  if (!copy.is_open()) return false;
  std::array<char, 65536> buf;
  bool ok = true;
  while (ok) {
    std::size_t n = std::fread(buf.data(), 1, buf.size(), file.get());
    if (n == 0) break;
    ok = std::fwrite(buf.data(), 1, n, copy.get()) == n;
  }
  ok = ok && !std::ferror(file.get()) && flush_to_disk(copy.get());
  ok = copy.close() && ok;
  if (!ok) remove_host_file(backup);
  return ok;
}

}  // namespace

File open_locked_for_reading(const std::string& path) {
  for (int attempt = 0; attempt < MAX_REOPENS; ++attempt) {
    File file(host::open_shared_for_reading(path));
    if (!file.is_open()) return File();
    int fd = host::descriptor_of(file.get());
    if (!host::lock_exclusive(fd)) return File();
    // Another run may have put a new text under the name while this one waited.
    if (host::still_named(fd, path)) return file;
  }
  return File();
}

bool make_backup(File& file, const std::string& path, const std::string& backup) {
  // host_path finds an entry that differs from `backup` only in letter case: the link or
  // the exclusive create then meets it and fails.
  std::optional<std::string> target = host_path(backup);
  if (!target) return false;
  switch (host::link_no_replace(path, *target)) {
    case host::LinkResult::linked:
      return true;
    case host::LinkResult::refused:
      return false;
    case host::LinkResult::no_links:
      break;
  }
  bool copied = copy_to_new_file(file, *target);
  std::rewind(file.get());
  return copied;
}

bool replace_file(const std::string& from, const std::string& to, ByteInput& locked) {
  return host::replace_file(from, to, locked);
}

}  // namespace platform

// message_replace.cpp - the locked read, the backup as a second name, the replacing
// rename.
#include "platform/message_replace.h"

#include <array>
#include <optional>
#include <string>

#include "platform/dos_file.h"

#include "platform/host.h"

namespace platform {

namespace {

// The copy of `file` into the new file `backup` (created exclusively), flushed to the
// disk; the copy is removed again when it fails.
bool copy_to_new_file(File& file, const HostPath& backup) {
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

File open_locked_for_reading(const HostPath& path) {
  const host::Calls& calls = host::calls();
  for (int attempt = 0; attempt < host::MAX_REOPENS_FOR_LOCK; ++attempt) {
    File file(calls.open_shared_for_reading(path.text()));
    if (!file.is_open()) return File();
    int fd = host::descriptor_of(file.get());
    if (!calls.lock_exclusive(fd)) return File();
    // Another run may have put a new text under the name while this one waited.
    if (calls.still_named(fd, path.text())) return file;
  }
  return File();
}

bool make_backup(File& file, const HostPath& path, const HostPath& backup) {
  // An entry that differs from `backup` only in letter case is met by the link or the
  // exclusive create, which then fails.
  std::optional<HostPath> target = spelled_on_disk(backup);
  if (!target) return false;
  switch (host::calls().link_no_replace(path.text(), target->text())) {
    case host::LinkResult::linked:
      host::note_change(target->text(), host::Change::created);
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

bool replace_file(const HostPath& from, const HostPath& to, ByteInput& locked) {
  if (!host::calls().replace_file(from.text(), to.text(), locked)) return false;
  host::note_change(from.text(), host::Change::removed);
  host::note_change(to.text(), host::Change::created);
  return true;
}

}  // namespace platform

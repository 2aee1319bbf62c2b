// dos_file.cpp - the DOS-level file calls, the same on every host: a lookup where the
// path is a DOS one, then the host's calls, and the lookups told of every change.
#include "platform/dos_file.h"

#include <string_view>

#include "platform/host.h"

namespace platform {

namespace {

// The modes whose open may create the file.
bool creates(std::string_view mode) { return mode == "w" || mode == "a" || mode == "a+"; }

// The opens by mode in this file all end here, so that a creation is noted in one place. `absent`
// and `created` are filled in by the host's call and passed back to the caller.
File open_stream(const HostPath& path, const char* mode, bool& absent, unsigned create_mode,
                 bool& created) {
  std::FILE* file = host::calls().open_stream(path.text(), mode, absent, create_mode, created);
  // A kept directory listing would go on answering that the name is missing if a creation were not
  // noted. `created` counts even when no stream came back, since the entry may exist all the same.
  // A creating mode that opened an existing file is noted too; that is harmless, because
  // listings_follow adds a name only when the listing lacks it.
  if (created || (file != nullptr && creates(mode)))
    host::note_change(path.text(), host::Change::created);
  return File(file);
}

}  // namespace

namespace host {

// The host's own functions, bound by name and constant. Callers do not use this table directly but
// the changeable copy that calls_in_use hands out.
const Calls REAL_CALLS = {
    .open_stream = os::open_stream,
    .create_new = os::create_new,
    .create_unnamed = os::create_unnamed,
    .open_shared_for_reading = os::open_shared_for_reading,
    .open_for_append = os::open_for_append,
    .close_descriptor = os::close_descriptor,
    .lock_exclusive = os::lock_exclusive,
    .try_lock_exclusive = os::try_lock_exclusive,
    .still_named = os::still_named,
    .regular_size = os::regular_size,
    .presence = os::presence,
    .regular_file_size = os::regular_file_size,
    .link_target = os::link_target,
    .spelling_on_disk = os::spelling_on_disk,
    .read_write_bits = os::read_write_bits,
    .read_byte_at = os::read_byte_at,
    .write_byte_at = os::write_byte_at,
    .append_bytes = os::append_bytes,
    .cut_to = os::cut_to,
    .copy_permissions = os::copy_permissions,
    .sync_descriptor = os::sync_descriptor,
    .start_writeback = os::start_writeback,
    .link_no_replace = os::link_no_replace,
    .replace_file = os::replace_file,
    .remove = os::remove,
    .flush_directory = os::flush_directory,
    .seek_stream = os::seek_stream,
    .stream_offset = os::stream_offset,
    .entry_kind = os::entry_kind,
    .accessible = os::accessible,
    .same_entry = os::same_entry,
    .directory_names = os::directory_names,
    .current_directory = os::current_directory,
    .running_user = os::running_user,
    .owner_id = os::owner_id,
    .user_name = os::user_name,
    .usable_processors = os::usable_processors,
};

// The copy is made at the first call, so it is ready whenever it is first asked for. It is
// returned by reference and shared by the whole process: an entry set through it changes what
// every later call through the table does, until it is set back.
Calls& calls_in_use() {
  static Calls in_use = REAL_CALLS;
  return in_use;
}

}  // namespace host

File open_file(const DosPath& dos_path, const char* mode) {
  bool absent = false;
  return open_file(dos_path, mode, absent);
}

// Cleared first, so that a path that cannot be resolved gives a closed File with `absent` false:
// the lookup's failure does not show that the file is missing. Only the host's open can set it
// after that.
File open_file(const DosPath& dos_path, const char* mode, bool& absent) {
  absent = false;
  std::optional<HostPath> path = file_path(dos_path);
  if (!path) return File();
  bool created = false;
  return open_stream(*path, mode, absent, 0666, created);
}

// The path is used as it stands, without the lookup that a DosPath goes through.
File open_host_file(const HostPath& path, const char* mode) {
  bool created = false;
  return open_host_file(path, mode, 0666, created);
}

File open_host_file(const HostPath& path, const char* mode, unsigned create_mode, bool& created) {
  bool absent = false;
  return open_stream(path, mode, absent, create_mode, created);
}

// Noted only on success: after a failed call this process has added no entry for a listing to
// follow.
File create_new_file(const HostPath& path) {
  std::FILE* file = host::calls().create_new(path.text());
  if (file != nullptr) host::note_change(path.text(), host::Change::created);
  return File(file);
}

// Nothing is noted here, because a file without a name adds no entry that a listing could hold.
File create_unnamed_temporary(const HostPath& beside) {
  return File(host::calls().create_unnamed(beside.text()));
}

unsigned read_write_bits(std::FILE* file) {
  return host::calls().read_write_bits(host::descriptor_of(file));
}

// False covers two cases: the path now names another file or none, and the path could not be
// resolved at all.
bool same_file(std::FILE* file, const DosPath& dos_path) {
  std::optional<HostPath> path = host_path(dos_path);
  return path && host::calls().still_named(host::descriptor_of(file), path->text());
}

// Three answers: true, false, and nullopt when the lookup failed and nothing can be said either
// way.
std::optional<bool> exists(const DosPath& dos_path) {
  std::optional<HostPath> path = file_path(dos_path);
  if (!path) return std::nullopt;
  return host::calls().presence(path->text());
}

// Presence is asked of the path that spelled_on_disk returns, not of the one given; nullopt when
// it returns none.
std::optional<bool> exists(const HostPath& path) {
  std::optional<HostPath> found = spelled_on_disk(path);
  if (!found) return std::nullopt;
  return host::calls().presence(found->text());
}

std::optional<std::uint64_t> file_size(const DosPath& dos_path) {
  std::optional<HostPath> path = host_path(dos_path);
  if (!path) return std::nullopt;
  return host::calls().regular_file_size(path->text());
}

bool copy_permissions(std::FILE* from, std::FILE* to) {
  return host::calls().copy_permissions(host::descriptor_of(from), host::descriptor_of(to));
}

// The note comes after the removal has succeeded. Noting a failed one would drop a name from the
// listing that is still on disk, and later lookups would miss it.
bool remove_host_file(const HostPath& path) {
  if (!host::calls().remove(path.text())) return false;
  host::note_change(path.text(), host::Change::removed);
  return true;
}

// Works on the descriptor, beneath the stream's buffer. Bytes still buffered are not cut and reach
// the file when the stream is next flushed, so flush before calling this.
bool truncate_stream(std::FILE* file, std::uint64_t size) {
  return host::calls().cut_to(host::descriptor_of(file), size);
}

bool seek_stream(std::FILE* file, std::int64_t offset, int whence) {
  return host::calls().seek_stream(file, offset, whence);
}

std::int64_t stream_offset(std::FILE* file) { return host::calls().stream_offset(file); }

// The order matters: fflush hands the stream's buffer to the system, and only what has arrived
// there can be forced to the disk. When the flush fails, the sync is not tried and the result is
// false.
bool flush_to_disk(std::FILE* file) {
  return std::fflush(file) == 0 && host::calls().sync_descriptor(host::descriptor_of(file));
}

bool flush_directory_of(const DosPath& dos_path) {
  std::optional<HostPath> path = host_path(dos_path);
  return path && flush_directory_of_host(*path);
}

// The host's call is given the path of the entry itself, not that of its directory.
bool flush_directory_of_host(const HostPath& path) {
  return host::calls().flush_directory(path.text());
}

}  // namespace platform

// host.h - the host's own file-system calls, each a thin call of the system, reached
// through one table.
//
// Internal to the platform layer: dos_file.h, locked_append.h and message_replace.h are
// what the programs use. Those are written once, above these calls, for every host;
// host_posix.cpp and host_windows.cpp hold the calls themselves and nothing else.
//
// The layer calls them through `calls()`, a table of plain function pointers (one
// indirect call per system call, no virtual class: see byte_stream.h for why). The real
// calls are the table's entries from the start; a test swaps single entries for faults
// (host_seam.h) and puts them back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/host_facts.h"

namespace platform::host {

// The one place that tells the hosts apart by a constant (the tests skip by it too).
#ifdef _WIN32
inline constexpr bool HOST_IS_WINDOWS = true;
#else
inline constexpr bool HOST_IS_WINDOWS = false;
#endif

// Whether a drive letter ("C:") at the start of a path names a drive, kept as written
// before the components: on Windows; on POSIX "C:" is an ordinary name.
inline constexpr bool HAS_DRIVES = HOST_IS_WINDOWS;

// A file whose name keeps being given to another file (or that keeps being removed)
// while a run waits for its lock is given up after this many fresh opens: a failure,
// never the wrong file (the append's lock and pathline's).
inline constexpr int MAX_REOPENS_FOR_LOCK = 100;

// How many leading characters of a path are kept as written before the components: the
// drive, where HAS_DRIVES (host_path.cpp).
std::size_t kept_prefix_length(std::string_view path);

// The descriptor under an open stream.
int descriptor_of(std::FILE* file);

enum class LinkResult { linked, refused, no_links };

// What access to an entry is asked for: creating an entry in a directory takes more
// than writing it on some hosts.
enum class Access { read, write, create_in };

// The host's own calls (host_posix.cpp, directory_posix.cpp, users_posix.cpp;
// host_windows.cpp, message_replace_windows.cpp). Every path here is a host path as it
// stands: no lookup, no translation.
namespace os {

// ---- Opening ----------------------------------------------------------------------
// Opens by the rules of open_file: never blocking, "r" only on a regular file, never
// a directory or FIFO. `absent`: the failure was that no such file exists. A mode
// that creates a missing file gives it the bits `create_mode` (less the umask);
// `created` tells whether this open created it.
std::FILE* open_stream(const std::string& path, const char* mode, bool& absent,
                       unsigned create_mode, bool& created);
// Creates a new file for writing, its owner's alone; fails when anything has the name.
std::FILE* create_new(const std::string& path);
// A file for writing and reading back that no name refers to (create_unnamed_temporary).
std::FILE* create_unnamed(const std::string& beside);
// Opens a regular file for reading without blocking, shared so that it may be renamed
// over or linked while open. nullptr on failure or when it is not a regular file.
std::FILE* open_shared_for_reading(const std::string& path);
// Opens for reading and appending without blocking, creating the file when absent with
// the bits `create_mode` (`created` tells); refuses a directory or FIFO. Every write on
// it goes to the file's end as it is then. -1 on failure.
int open_for_append(const std::string& path, bool& created, unsigned create_mode);
void close_descriptor(int fd);

// ---- Locks ------------------------------------------------------------------------
// Waits for the exclusive advisory lock on the open file.
bool lock_exclusive(int fd);
// Takes the lock when nobody holds it (`locked` tells), without waiting; false on an error.
bool try_lock_exclusive(int fd, bool& locked);

// ---- Questions --------------------------------------------------------------------
// True when `path` still names the file open as `fd`.
bool still_named(int fd, const std::string& path);
// Whether the open file is a regular file, and its size.
bool regular_size(int fd, bool& regular, std::uint64_t& size);
// Whether anything exists under `path` (links followed); nullopt when that cannot be told.
std::optional<bool> presence(const std::string& path);
// The size of the regular file at `path` (links followed); nullopt when there is none.
std::optional<std::uint64_t> regular_file_size(const std::string& path);
// The target of a symbolic link `path` (joined to the link's directory when relative),
// or nullopt when `path` is not a link. Hosts without links have none.
std::optional<std::string> link_target(const std::string& path);
// The spelling on disk of the entry `name` in the directory `parent` (a host path that
// is empty or ends in a separator), ignoring ASCII letter case; empty when there is
// none; nullopt when `parent` cannot be read (so whether there is one is unknown).
std::optional<std::string> spelling_on_disk(const std::string& parent, std::string_view name);
// The read and write permission bits of an open file (0666 where the host keeps none).
unsigned read_write_bits(int fd);

// ---- Reading and writing ----------------------------------------------------------
bool read_byte_at(int fd, std::uint64_t offset, unsigned char& byte);
// Writes one byte at `offset`, although the descriptor appends.
bool write_byte_at(int fd, std::uint64_t offset, unsigned char byte);
// Appends all `n` bytes at the file's end, as few system calls as the system takes;
// `written` counts what went in, also on failure.
bool append_bytes(int fd, const char* data, std::size_t n, std::size_t& written);
bool cut_to(int fd, std::uint64_t size);
// The permission bits of `from` onto `to`, and the owner where the process may set it.
bool copy_permissions(int from, int to);
// Forces what was written on the descriptor to the disk.
bool sync_descriptor(int fd);
// Starts writing what was written on the descriptor to the disk, without waiting for it
// (nothing where the host has no such call): a later sync_descriptor waits for less.
void start_writeback(int fd);

// ---- Names ------------------------------------------------------------------------
// Creates `to` as a hard link to `from`, never over an existing name. no_links: the
// file system has no hard links (FAT); refused: any other failure, an existing `to`
// included.
LinkResult link_no_replace(const std::string& from, const std::string& to);
// Gives `from` the name `to` in one step, replacing what `to` names. `locked` reads the
// old file; a host that cannot rename over an open file closes it just before.
bool replace_file(const std::string& from, const std::string& to, ByteInput& locked);
bool remove(const std::string& path);
// Forces the directory that holds `path` to the disk (true where the host has no such call).
bool flush_directory(const std::string& path);

// ---- Streams ------------------------------------------------------------------------
// 64-bit positions: false, or negative, on failure (a pipe, a device).
bool seek_stream(std::FILE* file, std::int64_t offset, int whence);
std::int64_t stream_offset(std::FILE* file);

// ---- Entries, users, the machine, for a person or a tool ----------------------------
// What `path` names, links followed; absent also when the system cannot tell.
EntryKind entry_kind(const std::string& path);
// Asked of the system for this process's real user, root included.
bool accessible(const std::string& path, Access access);
// True when both paths name one entry (links followed); false when either is missing.
bool same_entry(const std::string& a, const std::string& b);
// The entries of a directory but "." and "..", in the system's order; nullopt when it
// cannot be read to its end.
std::optional<std::vector<std::string>> directory_names(const std::string& dir);
// The directory this process runs in; empty when the system does not tell.
std::string current_directory();
UserIdentity running_user();
// The user id owning what `path` names (links followed); nullopt where the host has no
// user ids, or when it cannot be told.
std::optional<unsigned long> owner_id(const std::string& path);
// The user's name; empty when the id has none.
std::string user_name(unsigned long id);
// The processors of this run's affinity mask; 0 when the system does not tell.
unsigned usable_processors();

}  // namespace os

// The table the layer calls through, one entry per call of `os`.
struct Calls {
  decltype(&os::open_stream) open_stream;
  decltype(&os::create_new) create_new;
  decltype(&os::create_unnamed) create_unnamed;
  decltype(&os::open_shared_for_reading) open_shared_for_reading;
  decltype(&os::open_for_append) open_for_append;
  decltype(&os::close_descriptor) close_descriptor;
  decltype(&os::lock_exclusive) lock_exclusive;
  decltype(&os::try_lock_exclusive) try_lock_exclusive;
  decltype(&os::still_named) still_named;
  decltype(&os::regular_size) regular_size;
  decltype(&os::presence) presence;
  decltype(&os::regular_file_size) regular_file_size;
  decltype(&os::link_target) link_target;
  decltype(&os::spelling_on_disk) spelling_on_disk;
  decltype(&os::read_write_bits) read_write_bits;
  decltype(&os::read_byte_at) read_byte_at;
  decltype(&os::write_byte_at) write_byte_at;
  decltype(&os::append_bytes) append_bytes;
  decltype(&os::cut_to) cut_to;
  decltype(&os::copy_permissions) copy_permissions;
  decltype(&os::sync_descriptor) sync_descriptor;
  decltype(&os::start_writeback) start_writeback;
  decltype(&os::link_no_replace) link_no_replace;
  decltype(&os::replace_file) replace_file;
  decltype(&os::remove) remove;
  decltype(&os::flush_directory) flush_directory;
  decltype(&os::seek_stream) seek_stream;
  decltype(&os::stream_offset) stream_offset;
  decltype(&os::entry_kind) entry_kind;
  decltype(&os::accessible) accessible;
  decltype(&os::same_entry) same_entry;
  decltype(&os::directory_names) directory_names;
  decltype(&os::current_directory) current_directory;
  decltype(&os::running_user) running_user;
  decltype(&os::owner_id) owner_id;
  decltype(&os::user_name) user_name;
  decltype(&os::usable_processors) usable_processors;
};

// The host's own calls, as a table.
extern const Calls REAL_CALLS;

// The table in use: REAL_CALLS unless a test has swapped entries.
Calls& calls_in_use();
inline const Calls& calls() { return calls_in_use(); }

// ---- What the lookups remember for the rest of the run ------------------------------

enum class Change { created, removed };

// Every create, rename and remove this process makes calls this once it is done (a
// rename: `removed` for the old name, `created` for the new), so that no later lookup
// answers from what the directory held before. (host_path.cpp; it calls
// listings_follow.)
void note_change(const std::string& path, Change change);
// The host's own memory of its directories follows the change (spelling_on_disk's).
void listings_follow(const std::string& path, Change change);
void forget_listings();
// How many directories spelling_on_disk has read in this process.
std::uint64_t directory_reads();

}  // namespace platform::host

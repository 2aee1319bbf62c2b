// host.h - the few file-system calls that differ between hosts, behind the DOS rules.
//
// Internal to the platform layer: dos_file.h is what the programs use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

// The host's directory separator.
#ifdef _WIN32
inline constexpr char SEPARATOR = '\\';
#else
inline constexpr char SEPARATOR = '/';
#endif

// How many leading characters of a DOS path are kept as written before the components
// (a drive such as "C:" on Windows; nothing on POSIX, where "C:" is an ordinary name).
std::size_t kept_prefix_length(std::string_view dos_path);

// The spelling on disk of the entry `name` in the directory `parent` (a host path that is
// empty or ends in a separator), ignoring ASCII letter case; empty when there is none;
// nullopt when `parent` cannot be read (so whether there is one is unknown).
std::optional<std::string> spelling_on_disk(const std::string& parent, std::string_view name);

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

// The target of a symbolic link `path` (joined to the link's directory when relative), or
// nullopt when `path` is not a link. Hosts without links have none.
std::optional<std::string> link_target(const std::string& path);

// Opens a host path by the rules of open_file: never blocking, "r" only on a regular
// file, never a directory or FIFO. `absent`: the failure was that no such file exists.
// A mode that creates a missing file gives it the bits `create_mode` (less the umask);
// `created` tells whether this open created it.
std::FILE* open_stream(const std::string& path, const char* mode, bool& absent,
                       unsigned create_mode, bool& created);

// ---- A descriptor held for an exclusive append (locked_append.cpp) ---------------------

// Opens `path` for reading and appending without blocking, creating it when absent with
// the bits `create_mode` (`created` tells); refuses a directory or FIFO. Every write on it
// goes to the file's end as it is then. -1 on failure.
int open_for_append(const std::string& path, bool& created, unsigned create_mode);
// Waits for the exclusive advisory lock on the open file.
bool lock_exclusive(int fd);
// Takes the lock when nobody holds it (`locked` tells), without waiting; false on an error.
bool try_lock_exclusive(int fd, bool& locked);
// True when `path` still names the file open as `fd`.
bool still_named(int fd, const std::string& path);
// Whether the open file is a regular file, and its size.
bool regular_size(int fd, bool& regular, std::uint64_t& size);
bool read_byte_at(int fd, std::uint64_t offset, unsigned char& byte);
// Writes one byte at `offset`, although the descriptor appends.
bool write_byte_at(int fd, std::uint64_t offset, unsigned char byte);
// Appends all `n` bytes at the file's end, as few system calls as the system takes;
// `written` counts what went in, also on failure.
bool append_bytes(int fd, const char* data, std::size_t n, std::size_t& written);
bool cut_to(int fd, std::uint64_t size);
// Forces what was written on the descriptor to the disk.
bool sync_descriptor(int fd);
// Starts writing what was written on the descriptor to the disk, without waiting for it
// (nothing where the host has no such call): a later sync_descriptor waits for less.
void start_writeback(int fd);
void close_descriptor(int fd);
// The descriptor under an open stream.
int descriptor_of(std::FILE* file);

}  // namespace platform::host

// dos_file.h - the DOS file conventions of the BBS world, kept on the host system.
//
// The BBS hands the programs paths written the DOS way (backslashes, any letter case)
// and expects DOS text files (CR LF line ends, Ctrl-Z as end mark). This layer is the
// one place that knows how the host differs:
//
//   - A backslash in a path is a directory separator. A drive letter means nothing
//     special on POSIX: "C:" is an ordinary name.
//   - Names are case-insensitive. A component that does not exist as written is looked
//     up ignoring ASCII case (the first match by byte order wins); a name that matches
//     nothing is used as written, so a new file gets the name as written.
//   - Symbolic links are followed: a program works on the file a link names, and the
//     link stays.
//   - No open ever blocks: a FIFO is never waited on.
//   - Text reads drop a CR right before a LF and stop at a Ctrl-Z; text writes turn
//     every LF into CR LF. Every other byte passes unchanged (8-bit clean, NUL too).
//     The translation is text_file.h's.
//
// Files are stdio streams opened in binary mode; the translation is done by this layer,
// so the bytes on disk are the same on every host. Nothing here prints or throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/file.h"
#include "platform/paths.h"

namespace platform {

// ---- Paths -------------------------------------------------------------------------

// The host path for a DOS path: separators turned to the host's, and every existing
// component replaced by its name on disk when it exists only in another letter case.
// Components that match nothing keep the letters as written. nullopt when a directory on
// the way cannot be read: whether the name exists is then unknown, which is a failure,
// never "no such file".
//
// A run looks each name up once and reads a directory at most once, however many names
// it looks up there: the answers are kept for the process and follow every create,
// rename and remove made through this layer. Not for use from several threads at once.
std::optional<HostPath> host_path(const DosPath& dos_path);

// Drops what the lookups remember: for a process that changes directories by other
// means than this layer and looks again (a test playing several runs).
void forget_lookups();

// How many directories the lookups have read in this process (for the tests).
std::uint64_t directory_reads();

// The host path of the file a DOS path names: host_path, then every symbolic link of the
// last component followed (a relative target read from the link's directory). For a
// link whose target does not exist yet, that target. nullopt when the lookup fails or
// the links loop.
std::optional<HostPath> file_path(const DosPath& dos_path);

// True when the path begins with a drive letter ("C:", any case) that this host takes
// for an ordinary name ("C:" is then a directory named so): a sysop who wrote it likely
// meant a drive.
bool drive_letter_is_ordinary_name(const DosPath& dos_path);

// A host path with its last component spelled as on disk, where it exists only in another
// letter case; as it is when nothing matches. The directory part is taken as it stands
// (it is a host path already). nullopt when the directory cannot be read.
std::optional<HostPath> spelled_on_disk(const HostPath& path);

// ---- Opening -----------------------------------------------------------------------

// Opens a file through file_path. `mode` is one of "r", "w", "a", "r+", "a+" (binary is
// implied: no translation ever happens at this level). No open ever blocks. A file that
// is read ("r") must be a regular file; an output may also be a device, never a FIFO or
// a directory. On failure the File is not open; `absent` (in the second form) tells
// whether the failure was that no such file exists (for "r": nothing, or not a regular file,
// under that name), as opposed to one that could not be opened or looked up.
File open_file(const DosPath& dos_path, const char* mode);
File open_file(const DosPath& dos_path, const char* mode, bool& absent);

// Opens a host path (from host_path or file_path), with no lookup, by the same rules as
// open_file.
File open_host_file(const HostPath& path, const char* mode);
// The same; a missing file that the mode creates gets the permission bits `create_mode`
// (less the umask, and where the host keeps such bits), and `created` tells whether this
// open created it.
File open_host_file(const HostPath& path, const char* mode, unsigned create_mode,
                    bool& created);

// Creates a new file under exactly this host path, for writing, readable and writable by
// its owner only; fails when anything of that name exists (it is never touched).
File create_new_file(const HostPath& path);

// Creates a file for writing and reading back that no name refers to, in the directory
// of the host path `beside` where the system allows (the same file system, so copying it
// there is cheap), else in the system's place for temporary files. It disappears when
// closed, also when the run is killed. Not open on failure.
File create_unnamed_temporary(const HostPath& beside);

// ---- Questions ---------------------------------------------------------------------

// The read and write permission bits of an open file (0666 where the host keeps none).
unsigned read_write_bits(std::FILE* file);

// True when `dos_path` names the very file that `file` has open (through another
// spelling, a link, or the same name).
bool same_file(std::FILE* file, const DosPath& dos_path);

// Whether anything (a file, a directory, a FIFO, a device) exists under the DOS path;
// nullopt when that cannot be told (a directory on the way cannot be read).
std::optional<bool> exists(const DosPath& dos_path);
// The same for a host path, its last component in any letter case.
std::optional<bool> exists(const HostPath& path);

// Size in bytes of an existing regular file; nullopt when there is none.
std::optional<std::uint64_t> file_size(const DosPath& dos_path);

// ---- Changes -----------------------------------------------------------------------

// Gives the file open as `to` the permission bits of the file open as `from`, and its
// owner and group where the process may set them. False when the bits cannot be set
// (a file system that keeps no such bits is no failure).
bool copy_permissions(std::FILE* from, std::FILE* to);

// Deletes the file at a host path as it stands. False when it could not be deleted (or
// did not exist).
bool remove_host_file(const HostPath& path);

// Cuts the file an open stream writes back to `size` bytes (the stream's buffer must be
// empty); false when it cannot be cut, as a device or a pipe cannot.
bool truncate_stream(std::FILE* file, std::uint64_t size);

// Moves the stream to `offset` from `whence` (SEEK_SET, SEEK_CUR, SEEK_END), past what a
// long counts too (32-bit hosts, Windows); false on failure (a pipe, a device).
bool seek_stream(std::FILE* file, std::int64_t offset, int whence);
// The stream's position; negative on failure.
std::int64_t stream_offset(std::FILE* file);

// Flushes the stream and forces its data to the disk (fflush + fsync).
bool flush_to_disk(std::FILE* file);

// Forces the directory that holds `dos_path` to the disk, so a create, rename or delete
// in it survives a power cut. A no-op where the host has no such call.
bool flush_directory_of(const DosPath& dos_path);
// The same for a host path as it stands, with no lookup.
bool flush_directory_of_host(const HostPath& path);

}  // namespace platform

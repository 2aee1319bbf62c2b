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
//   - A rename never replaces an existing file, whatever its letter case.
//   - Symbolic links are followed: a program works on the file a link names, and the
//     link stays.
//   - No open ever blocks: a FIFO is never waited on.
//   - Text reads drop a CR right before a LF and stop at a Ctrl-Z; text writes turn
//     every LF into CR LF. Every other byte passes unchanged (8-bit clean, NUL too).
//
// Files are stdio streams opened in binary mode; the translation is done here, so the
// bytes on disk are the same on every host. Nothing here prints or throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// ---- Paths -------------------------------------------------------------------------

// The host path for a DOS path: separators turned to the host's, and every existing
// component replaced by its name on disk when it exists only in another letter case.
// Components that match nothing keep the letters as written. nullopt when a directory on
// the way cannot be read: whether the name exists is then unknown, which is a failure,
// never "no such file".
std::optional<std::string> host_path(std::string_view dos_path);

// The host path of the file a DOS path names: host_path, then every symbolic link of the
// last component followed (a relative target read from the link's directory). For a
// link whose target does not exist yet, that target. nullopt when the lookup fails or
// the links loop.
std::optional<std::string> file_path(std::string_view dos_path);

// Opens a file through file_path. `mode` is one of "r", "w", "a", "r+", "a+" (binary is
// implied: no translation ever happens at this level). No open ever blocks. A file that
// is read ("r") must be a regular file; an output may also be a device, never a FIFO or
// a directory. Returns nullptr on failure; `absent` (in the second form) tells whether
// the failure was that no such file exists (for "r": nothing, or not a regular file,
// under that name), as opposed to one that could not be opened or looked up.
std::FILE* open_file(std::string_view dos_path, const char* mode);
std::FILE* open_file(std::string_view dos_path, const char* mode, bool& absent);

// Opens a path that is already a host path (from host_path or file_path), with no lookup,
// by the same rules as open_file.
std::FILE* open_host_file(const std::string& host_path, const char* mode);

// Creates a new file under exactly this host path, for writing, readable and writable by
// its owner only; fails when anything of that name exists (it is never touched).
std::FILE* create_new_file(const std::string& host_path);

// Gives the file open as `to` the permission bits of the file open as `from`, and its
// owner and group where the process may set them. False when the bits cannot be set
// (a file system that keeps no such bits is no failure).
bool copy_permissions(std::FILE* from, std::FILE* to);

// True when `dos_path` names the very file that `file` has open (through another
// spelling, a link, or the same name).
bool same_file(std::FILE* file, std::string_view dos_path);

// True when the path names an existing regular file (any letter case).
bool file_exists(std::string_view dos_path);

// Size in bytes of an existing regular file; nullopt when there is none.
std::optional<std::uint64_t> file_size(std::string_view dos_path);

// Renames `from` to `to`. Fails, changing nothing, when a file named `to` exists in any
// letter case. `to` is created with the letters as written.
bool rename_no_replace(std::string_view from, std::string_view to);

// Renames between two host paths as they stand, with no lookup; fails, changing nothing,
// when `to` exists.
bool rename_host_file(const std::string& from, const std::string& to);

// Deletes a file. False when it could not be deleted (or did not exist).
bool remove_file(std::string_view dos_path);
// The same for a host path as it stands, with no lookup.
bool remove_host_file(const std::string& host_path);

// Cuts an existing file back to `size` bytes.
bool truncate_file(std::string_view dos_path, std::uint64_t size);

// Flushes the stream and forces its data to the disk (fflush + fsync).
bool flush_to_disk(std::FILE* file);

// Forces the directory that holds `dos_path` to the disk, so a create, rename or delete
// in it survives a power cut. A no-op where the host has no such call.
bool flush_directory_of(std::string_view dos_path);

// ---- Text files ----------------------------------------------------------------------

inline constexpr unsigned char CTRL_Z = 0x1A;

// Reads a text file in DOS text mode. Owns the stream it is given (closes it).
class TextReader {
 public:
  TextReader() = default;
  explicit TextReader(std::FILE* file) : file_(file) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  ~TextReader() { close(); }

  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() const { return file_; }

  // Reads up to `max_chars` characters of the translated stream into `buf` and stops
  // after a '\n', which it keeps (C fgets with a buffer of max_chars + 1). Writes a
  // terminator after them; `buf` must hold max_chars + 1 bytes. Returns the number of
  // characters read, 0 at the end of the file (Ctrl-Z included) or on a read error.
  std::size_t read_line(char* buf, std::size_t max_chars);

  // True once a read has failed for a reason other than the end of the file.
  bool read_error() const { return error_; }

  // Once the text has ended at a Ctrl-Z end mark: the raw bytes from the Ctrl-Z on to
  // the end of the file, untranslated, up to `n` at a time. 0 at the end, on a read
  // error, and when the text ended at the end of the file.
  std::size_t read_after_end_mark(char* buf, std::size_t n);

  // Closes the stream; false when the close failed. Safe to call twice.
  bool close();

 private:
  int next_byte();   // raw byte or EOF; stops for good at Ctrl-Z
  bool refill();

  std::FILE* file_ = nullptr;
  unsigned char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false, error_ = false, end_mark_ = false;
  int pending_ = -1;   // one byte looked at after a CR and not yet consumed
};

// Writes a text file in DOS text mode (each '\n' goes out as CR LF). Owns its stream.
// A failed write is remembered; ok() tells whether every byte so far was taken.
class TextWriter {
 public:
  TextWriter() = default;
  explicit TextWriter(std::FILE* file) : file_(file) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  ~TextWriter() { close(); }

  bool is_open() const { return file_ != nullptr; }
  std::FILE* stream() const { return file_; }

  void write(std::string_view text);
  // Writes bytes as they are, with no translation.
  void write_binary(std::string_view bytes);
  bool ok() const { return !error_; }

  // Flushes to the OS and then to the disk; false on any failure so far.
  bool sync();
  // Closes the stream; false when this or any earlier write or flush failed.
  bool close();

 private:
  std::FILE* file_ = nullptr;
  bool error_ = false;
};

}  // namespace platform

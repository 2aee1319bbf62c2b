// file_stream.h - the codec's byte source and sink over binary stdio files.
//
// Each stream owns its file and moves bytes in blocks of BLOCK_SIZE through a buffer of
// its own, on the heap (memory that runs out is then an exception the program ends on
// quietly, where a large stack frame that cannot grow would crash it); the stdio buffer
// is switched off, so a byte is copied once on its way and every read or write the codec
// makes costs a memcpy, not a library call. The sink
// remembers the first failure: once a write has been refused, everything after it is
// refused too, and close() reports it (a failed flush or close is a failed write).
//
// Once a termination signal has been noted (platform/termination.h: it arrives while
// the run holds it off), the source reads nothing more and the sink refuses every
// write, so the codec stops at its next block and the run can undo its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "lzh/lzh.h"
#include "platform/file.h"

namespace lzhpack {

inline constexpr std::size_t BLOCK_SIZE = 64 * 1024;

class FileSource final : public lzh::ByteSource {
 public:
  explicit FileSource(platform::File file);

  bool is_open() const { return file_.is_open(); }
  std::FILE* stream() const { return file_.get(); }

  // The file's length in bytes, found by a seek to its end (64-bit), never by reading;
  // the reading goes on where it was, and from then on stops at that length, however
  // the file grows meanwhile. nullopt when the file cannot seek.
  std::optional<std::uint64_t> length();

  // The number of bytes read or skipped so far: short of length() at the end when the
  // file was cut short while it was read (or a read failed).
  std::uint64_t position() const { return fetched_ - (len_ - pos_); }

  std::size_t read(std::uint8_t* data, std::size_t n) override;
  // Goes back to where the reading began: the file's start, or the end of the lines
  // skip_lines() skipped.
  bool restart() override;

  // Reads past the next `lines` line feeds (0x0A), each included; a CR is an ordinary
  // byte of its line. Returns the number of bytes read, or nullopt when the input ends
  // first.
  std::optional<std::uint64_t> skip_lines(unsigned lines);

 private:
  bool refill();
  // Reads from the file, never past the limit; counts what it got.
  std::size_t fetch(std::uint8_t* data, std::size_t n);

  platform::File file_;
  std::vector<std::uint8_t> buf_ = std::vector<std::uint8_t>(BLOCK_SIZE);
  std::size_t pos_ = 0, len_ = 0;
  std::uint64_t fetched_ = 0;                     // bytes read from the file
  std::optional<std::uint64_t> limit_;            // set by length()
  std::uint64_t start_ = 0;                       // where restart() goes back to
};

class FileSink final : public lzh::ByteSink {
 public:
  explicit FileSink(platform::File file);
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  // Flushes and closes, if close() has not been called (an early exit still flushes).
  ~FileSink() override;

  bool is_open() const { return file_.is_open(); }
  std::FILE* stream() const { return file_.get(); }

  bool write(const std::uint8_t* data, std::size_t n) override;
  // Writes out what is buffered, overwrites the file's first n bytes and goes back to
  // its end. Meant for a file opened for writing ("w"), whose start is this run's start.
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override;
  // Empties the file, as it was when opened for writing; false for a file that cannot
  // be cut (a device).
  bool restart() override;

  // Writes out what is buffered, and flushes the stream; false when this or any earlier
  // write failed. The file stays open.
  bool flush();
  // flush(), then forces the file's data to the disk.
  bool sync();
  // Drops what is buffered and empties the file, also after a failure; false for a file
  // that cannot be cut (a device).
  bool discard();
  // Flushes and closes the file; false when this or any earlier write failed.
  bool close();

 private:
  bool flush_buffer();
  bool put(const std::uint8_t* data, std::size_t n);

  platform::File file_;
  std::vector<std::uint8_t> buf_ = std::vector<std::uint8_t>(BLOCK_SIZE);
  std::size_t len_ = 0;
  bool failed_ = false;
};

}  // namespace lzhpack

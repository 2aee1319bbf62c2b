// byte_stream.h - the bytes under the text reader and writer: a file, or memory.
//
// The text layer (text_file.h) reads and writes through these two types, so the parsers,
// the rewrite and the request reading run on a file in the programs and on a buffer in
// the unit tests and fuzz targets, through the same translation. A file stream owns its
// File; whoever made it closes it and decides what the close result means.
//
// Each type holds its two kinds itself rather than being an interface with two
// implementations: the undefined-behaviour sanitizer checks every call on an object with
// a vtable through a pipe the first time it meets the type, and a run that has used up
// its descriptors (which the fault tests provoke) cannot open one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file.h"

namespace platform {

class ByteInput {
 public:
  // Reads the open file as it is (binary); not open when `file` is not.
  explicit ByteInput(File file) : file_(std::move(file)) {}
  // Reads `bytes`, which the caller keeps alive, from the start; never fails.
  static ByteInput memory(std::string_view bytes);

  bool is_open() const { return memory_ || file_.is_open(); }
  // Up to `n` bytes into `data`; 0 at the end or on a read error (failed() tells which).
  std::size_t read(char* data, std::size_t n);
  // True once a read has failed for a reason other than the end.
  bool failed() const;
  // Closes the file; false when the close failed.
  bool close() { return file_.close(); }

 private:
  ByteInput() = default;

  File file_;
  std::optional<std::string_view> memory_;   // what is left to read, for the memory kind
};

class ByteOutput {
 public:
  // No file: every write fails.
  ByteOutput() = default;
  // Writes to the open file as it is (binary).
  explicit ByteOutput(File file) : file_(std::move(file)) {}
  // Gathers the bytes in memory (bytes()); takes everything.
  static ByteOutput memory();

  bool is_open() const { return in_memory_ || file_.is_open(); }
  // True when all `n` bytes were taken.
  bool write(const char* data, std::size_t n);
  // Forces everything written so far to where it lasts (for a file: fflush, then the
  // disk); false on failure.
  bool sync();
  // Closes the file; false when the close failed.
  bool close() { return file_.close(); }

  // The memory kind: every byte written so far, or since the last take_bytes().
  const std::string& bytes() const { return memory_; }
  // The memory kind: hands over the bytes gathered and starts again empty.
  std::string take_bytes() { return std::exchange(memory_, std::string()); }

 private:
  File file_;
  bool in_memory_ = false;
  std::string memory_;
};

}  // namespace platform

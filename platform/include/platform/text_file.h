// text_file.h - DOS text mode over a byte stream: CR LF in, LF out, Ctrl-Z as end mark.
//
// The reader and the writer translate; the bytes come from and go to a ByteInput or
// ByteOutput (byte_stream.h) that the caller owns and closes: a file in the programs,
// memory in the unit tests and fuzz targets. Both only borrow their stream, which must
// outlive them.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_stream.h"

namespace platform {

inline constexpr unsigned char CTRL_Z = 0x1A;

// Reads text in DOS text mode.
class TextReader {
 public:
  explicit TextReader(ByteInput& input) : input_(input) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Reads up to `max_chars` characters of the translated stream into `buf` and stops
  // after a '\n', which it keeps (C fgets with a buffer of max_chars + 1). Writes a
  // terminator after them; `buf` must hold max_chars + 1 bytes. Returns the number of
  // characters read, 0 at the end of the text (Ctrl-Z included) or on a read error.
  std::size_t read_line(char* buf, std::size_t max_chars);

  // True once a read has failed for a reason other than the end of the stream.
  bool read_error() const { return error_; }

  // Once the text has ended at a Ctrl-Z end mark: the raw bytes from the Ctrl-Z on to
  // the end of the stream, untranslated, up to `n` at a time. 0 at the end, on a read
  // error, and when the text ended at the end of the stream.
  std::size_t read_after_end_mark(char* buf, std::size_t n);

 private:
  int next_byte();   // raw byte or EOF; stops for good at Ctrl-Z
  bool refill();

  ByteInput& input_;
  unsigned char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  bool ended_ = false, error_ = false, end_mark_ = false;
  int pending_ = -1;   // one byte looked at after a CR and not yet consumed
};

// Writes text in DOS text mode (each '\n' goes out as CR LF). A failed write is
// remembered; ok() tells whether every byte so far was taken.
class TextWriter {
 public:
  explicit TextWriter(ByteOutput& output) : output_(output) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void write(std::string_view text);
  // Writes bytes as they are, with no translation.
  void write_binary(std::string_view bytes);
  bool ok() const { return !error_; }
  // True when nothing has been written yet or the last character written was a '\n':
  // what comes next begins a line.
  bool at_line_start() const { return at_line_start_; }

  // Flushes the stream to where it lasts (a file: to the OS and then to the disk); false
  // on any failure so far.
  bool sync();

 private:
  ByteOutput& output_;
  bool error_ = false;
  bool at_line_start_ = true;
};

}  // namespace platform

// mail_append.h - appending one reply to the mail import file, all or nothing.
//
// The BBS imports whatever the mail import file holds, so a reply must land whole or not
// at all, on lines of its own, and other programs may append to the same file at the same
// time. The reply is put together in memory first and handed to the file as one append
// (platform/locked_append.h: the lock, append mode, the line end and end mark, the
// signals held off, the take-back) when it is complete, so a kill -9 or a power cut finds
// the file with the whole reply or without it. Only a reply longer than
// REPLY_PIECE_SIZE goes in several pieces, the first as soon as it is gathered. When
// any step fails, or the append is dropped without commit(), the file is put back as it
// was.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"
#include "platform/locked_append.h"
#include "platform/text_file.h"

namespace infoserver {

// The most of a reply that is gathered before it goes to the file.
inline constexpr std::size_t REPLY_PIECE_SIZE = 1024 * 1024;

class MailAppend {
 public:
  // Nothing is opened yet: the file is opened, created when absent, and locked once the
  // reply is gathered (or its first piece is).
  explicit MailAppend(std::string dos_path) : path_(std::move(dos_path)) {}
  MailAppend(const MailAppend&) = delete;
  MailAppend& operator=(const MailAppend&) = delete;
  // Without commit(), whatever went to the file is taken back.
  ~MailAppend();

  // Text of the reply; '\n' goes out as CR LF. False once the reply cannot be delivered.
  bool write(std::string_view text);
  // True when the text so far ends with a line end (or is empty).
  bool at_line_start() const { return writer_.at_line_start(); }

  // Appends what is left, forces the file to the disk and releases it. True when the
  // reply is delivered whole; otherwise the file is put back and the result is false.
  bool commit();

 private:
  bool hand_over();

  std::string path_;
  platform::ByteOutput gathered_ = platform::ByteOutput::memory();
  platform::TextWriter writer_{gathered_};
  platform::LockedAppend file_;
  bool failed_ = false;
};

}  // namespace infoserver

// mail_append.h - appending one reply to the mail import file, all or nothing.
//
// The BBS imports whatever the mail import file holds, so a reply must land whole or not
// at all, and other runs may append to the same file at the same time. The file is held
// under an exclusive lock (platform/locked_append.h) from before its state is noted
// (whether it exists, its size, whether it ends in the Ctrl-Z end mark a DOS editor
// leaves) until the reply is complete or taken back, so replies never interleave. The
// reply is written over the end mark, so it is not hidden behind it; the mark is never
// cut off on its own, so a file that cannot grow at all keeps it. When any step fails,
// or the append is dropped without commit(), the file is put back exactly as it was:
// removed when this append created it, cut back to its old size, its end mark restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/locked_append.h"

namespace infoserver {

class MailAppend {
 public:
  // Opens the file (creating it when absent), waits for its lock, notes its state and
  // starts the reply at its end, over a closing Ctrl-Z. is_open() tells whether that
  // worked; when it did not, the file is as it was.
  explicit MailAppend(std::string_view path);
  MailAppend(const MailAppend&) = delete;
  MailAppend& operator=(const MailAppend&) = delete;
  ~MailAppend();

  bool is_open() const { return writer_.has_value(); }
  // Text written here goes out with CR LF line ends. Only while is_open().
  platform::TextWriter& writer() { return *writer_; }

  // Forces everything written to the disk and closes the file. True when the reply is
  // delivered whole; otherwise the file is put back and the result is false.
  bool commit();

 private:
  void put_back();

  platform::LockedAppend file_;
  bool end_mark_covered_ = false;   // the reply starts over the closing Ctrl-Z
  std::optional<platform::TextWriter> writer_;
};

}  // namespace infoserver

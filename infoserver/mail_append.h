// mail_append.h - appending one reply to the mail import file, all or nothing.
//
// The BBS imports whatever the mail import file holds, so a reply must land whole or not
// at all. Before the reply the file's state is noted (whether it exists, its size,
// whether it ends in the Ctrl-Z end mark a DOS editor leaves). The end mark is taken
// away so the reply is not hidden behind it. When any step fails, or the append is
// dropped without commit(), the file is put back exactly as it was: removed when this
// append created it, cut back to its old size, its end mark restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"

namespace infoserver {

class MailAppend {
 public:
  // Notes the file's state, takes off a closing Ctrl-Z and opens the file for appending
  // (creating it when absent). is_open() tells whether that worked; when it did not, the
  // file is as it was.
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
  bool take_off_end_mark();
  void put_back();

  std::string path_;
  std::optional<std::uint64_t> size_before_;   // nullopt: the file did not exist
  bool end_mark_taken_ = false;
  bool created_ = false;
  bool done_ = false;
  std::optional<platform::TextWriter> writer_;
};

}  // namespace infoserver

// mail_append.cpp - the all-or-nothing append to the mail import file.
#include "infoserver/mail_append.h"

namespace infoserver {

MailAppend::MailAppend(std::string_view path) {
  if (!file_.open(path)) return;
  std::uint64_t start = file_.old_size();
  if (file_.is_regular() && start > 0) {
    int last = file_.last_byte();
    // An unreadable end could hide the reply behind a mark we did not see: no reply.
    if (last < 0) {
      file_.release();
      return;
    }
    end_mark_covered_ = last == platform::CTRL_Z;
    if (end_mark_covered_) --start;
  }
  std::FILE* stream = file_.stream_from(start);
  if (stream == nullptr) {
    put_back();
    return;
  }
  writer_.emplace(stream);
}

bool MailAppend::commit() {
  if (!writer_) return false;
  bool ok = writer_->sync();
  ok = writer_->close() && ok;
  writer_.reset();
  if (!ok) {
    put_back();
    return false;
  }
  file_.release();
  return true;
}

MailAppend::~MailAppend() {
  if (file_.is_open()) put_back();
}

void MailAppend::put_back() {
  writer_.reset();  // closes the stream; its result no longer matters
  // Written within the old length, so it needs no room the disk or the limit may lack.
  if (end_mark_covered_) file_.restore_byte(file_.old_size() - 1, platform::CTRL_Z);
  file_.take_back();
}

}  // namespace infoserver

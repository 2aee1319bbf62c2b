// mail_append.cpp - the all-or-nothing append to the mail import file.
#include "infoserver/mail_append.h"

#include <cstdio>

namespace infoserver {

namespace {

// The last byte of a non-empty file, or EOF when it cannot be read.
int last_byte(std::string_view path) {
  std::FILE* file = platform::open_file(path, "r");
  if (file == nullptr) return EOF;
  int c = std::fseek(file, -1, SEEK_END) == 0 ? std::fgetc(file) : EOF;
  std::fclose(file);
  return c;
}

}  // namespace

MailAppend::MailAppend(std::string_view path) : path_(path) {
  size_before_ = platform::file_size(path_);
  if (!take_off_end_mark()) {
    done_ = true;  // nothing was changed
    return;
  }
  std::FILE* file = platform::open_file(path_, "a");
  if (file == nullptr) {
    put_back();
    done_ = true;
    return;
  }
  created_ = !size_before_.has_value();
  writer_.emplace(file);
}

bool MailAppend::take_off_end_mark() {
  if (!size_before_ || *size_before_ == 0) return true;
  int last = last_byte(path_);
  // An unreadable end could hide the reply behind a mark we did not see: no reply.
  if (last == EOF) return false;
  if (last != platform::CTRL_Z) return true;
  if (!platform::truncate_file(path_, *size_before_ - 1)) return false;
  end_mark_taken_ = true;
  return true;
}

bool MailAppend::commit() {
  if (!writer_) return false;
  bool ok = writer_->sync();
  ok = writer_->close() && ok;
  writer_.reset();
  if (!ok) put_back();
  done_ = true;
  return ok;
}

MailAppend::~MailAppend() {
  if (!done_) put_back();
}

void MailAppend::put_back() {
  writer_.reset();  // closes the stream; its result no longer matters
  if (created_) {
    platform::remove_file(path_);
    return;
  }
  if (!size_before_) return;
  std::uint64_t kept = *size_before_ - (end_mark_taken_ ? 1 : 0);
  platform::truncate_file(path_, kept);
  if (end_mark_taken_) {
    if (std::FILE* file = platform::open_file(path_, "a")) {
      std::fputc(platform::CTRL_Z, file);
      platform::flush_to_disk(file);
      std::fclose(file);
    }
  }
}

}  // namespace infoserver

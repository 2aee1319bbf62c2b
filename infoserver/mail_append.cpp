// mail_append.cpp - the all-or-nothing append to the mail import file.
#include "infoserver/mail_append.h"

namespace infoserver {

bool MailAppend::write(std::string_view text) {
  if (failed_) return false;
  writer_.write(text);
  if (gathered_.bytes().size() >= REPLY_PIECE_SIZE && !hand_over()) failed_ = true;
  return !failed_;
}

// Opens and locks the file at the first piece, then appends the bytes gathered.
bool MailAppend::hand_over() {
  if (!file_.is_open() && !file_.open(path_)) return false;
  return file_.append(gathered_.take_bytes());
}

bool MailAppend::commit() {
  if (failed_ || !hand_over() || !file_.finish()) {
    failed_ = true;
    file_.take_back();
    return false;
  }
  file_.release();
  return true;
}

MailAppend::~MailAppend() {
  if (file_.is_open()) file_.take_back();
}

}  // namespace infoserver

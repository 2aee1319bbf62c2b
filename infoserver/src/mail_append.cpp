// mail_append.cpp - the all-or-nothing append to the mail import file.
#include "infoserver/mail_append.h"

#include <cerrno>

#include "platform/failure_note.h"

namespace infoserver {

// Text waits in gathered_ until at least REPLY_PIECE_SIZE bytes are there, so a short reply does
// not touch the file before commit(). A failure sticks: later writes return false at once and
// commit() refuses, which is why write_reply can ignore the results for its header and closing
// lines.
bool MailAppend::write(std::string_view text) {
  if (failed_) return false;
  writer_.write(text);
  if (gathered_.bytes().size() >= REPLY_PIECE_SIZE && !hand_over()) failed_ = true;
  return !failed_;
}

// Opens and locks the file at the first piece, then appends the bytes gathered.
bool MailAppend::hand_over() {
  if (!file_.is_open() && !file_.open(platform::DosPath(path_))) {
    platform::note_failure("the mail import file " + platform::quoted(path_) +
                               " cannot be opened: the reply is not delivered",
                           errno);
    return false;
  }
  if (file_.append(gathered_.take_bytes())) return true;
  platform::note_failure("the reply cannot be written to the mail import file " +
                             platform::quoted(path_) + ": it is taken back",
                         errno);
  return false;
}

bool MailAppend::commit() {
  // Whatever is left below REPLY_PIECE_SIZE is still waiting here; for a short reply this call is
  // also the one that opens the file.
  if (failed_ || !hand_over()) {
    failed_ = true;
    file_.take_back();
    return false;
  }
  if (!file_.finish()) {
    platform::note_failure("the mail import file " + platform::quoted(path_) +
                               " cannot be forced to the disk: the reply is taken back",
                           errno);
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

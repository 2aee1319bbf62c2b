// reply.cpp - one reply message: header line, subject, the info file's text, "/EX".
//
// The reply goes through MailAppend, so it lands whole or not at all. Only an info file
// that does not exist is answered with "Pas d'info": one that exists but cannot be opened
// (no descriptor left, an I/O error) or whose directory cannot be read makes the reply
// undelivered, since it is there and a later run can send it. Numbers above 999
// get the "no info" body without any file being opened: the info files carry the number
// as a three-digit extension, and a four-digit one would name another file on a DOS
// system.
#include "infoserver/reply.h"

#include <array>
#include <cerrno>
#include <string>

#include "common/message_lines.h"
#include "infoserver/mail_append.h"
#include "platform/dos_file.h"
#include "platform/failure_note.h"

namespace infoserver {

namespace {

constexpr std::size_t FORMATTED_DIGITS = 3;

// The number's value in decimal: at least three digits (leading zeros added) for 0 to
// 999, and the digits without leading zeros above that.
std::string format_number(std::string_view number) {
  std::size_t first = number.find_first_not_of('0');
  std::string digits = first == std::string_view::npos ? "0" : std::string(number.substr(first));
  if (digits.size() < FORMATTED_DIGITS) digits.insert(0, FORMATTED_DIGITS - digits.size(), '0');
  return digits;
}

// Copies a text file line by line; false when it could not be read to its end or the
// reply can no longer be delivered.
bool copy_text(platform::TextReader& from, MailAppend& to) {
  std::array<char, common::MESSAGE_LINE_LENGTH + 1> line;
  while (std::size_t n = from.read_line(line.data(), common::MESSAGE_LINE_LENGTH))
    if (!to.write(std::string_view(line.data(), n))) return false;
  return !from.read_error();
}

}  // namespace

bool write_reply(const InfoRequest& request, std::string_view number) {
  const ServerSettings& settings = request.settings;
  std::string formatted = format_number(number);
  bool has_info_file = formatted.size() == FORMATTED_DIGITS;
  const std::string mail_path = mail_import_path(settings);

  // Dropping `mail` without commit() takes back whatever reached the file.
  MailAppend mail(mail_path);
  std::string header = "SP " + std::string(request.header.from.view());
  if (!request.route.bbs.empty()) header += " @" + std::string(request.route.bbs.view());
  header += " <" + std::string(settings.mycall.view()) + "\n";
  mail.write(header);
  mail.write("Re:/INFO " + formatted + "\n");

  bool body_written = false;
  if (has_info_file) {
    bool absent = false;
    const std::string info_name = info_file_name(settings, formatted);
    platform::File info_file = platform::open_file(platform::DosPath(info_name), "r", absent);
    if (info_file.is_open()) {
      // Copied into itself, it would grow until the disk is full.
      if (platform::same_file(info_file.get(), platform::DosPath(mail_path))) {
        platform::note_failure("the info file " + platform::quoted(info_name) +
                               " is the mail import file: the reply is not delivered");
        return false;
      }
      platform::ByteInput info(std::move(info_file));
      platform::TextReader text(info);
      if (!copy_text(text, mail)) {
        if (text.read_error())
          platform::note_failure("the info file " + platform::quoted(info_name) +
                                     " cannot be read to its end: the reply is not delivered",
                                 errno);
        return false;
      }
      body_written = true;
    } else if (!absent) {
      // There may be an info file: "no info" would be a false answer.
      platform::note_failure("the info file " + platform::quoted(info_name) +
                                 " cannot be opened: the reply is not delivered",
                             errno);
      return false;
    }
  }
  if (!body_written) mail.write("Pas d'info " + formatted + "\n");
  // "/EX" must stand on a line of its own, after an info file whose last line has no end.
  if (!mail.at_line_start()) mail.write("\n");
  mail.write("/EX\n");
  return mail.commit();
}

}  // namespace infoserver

// request.cpp - the road of one request message, from its S line to the replies.
//
// Accept the message, gather its routing lines, answer every number of its subject. The
// message file is read in fixed pieces (common/message_lines.h): a longer line is read
// as several lines, just as the BBS's own tools see it. The routing block
// is the run of lines holding "R:" right after the subject; the last address given in it
// is the requester's home BBS.
#include "infoserver/request.h"

#include <array>
#include <string>

#include "common/ascii.h"
#include "infoserver/reply.h"

namespace infoserver {

namespace {

constexpr std::string_view REQUEST_KEYWORD = "/INFO";

// The number of words of `text` (runs of non-white-space), counted up to `limit`.
int count_words(std::string_view text, int limit) {
  int words = 0;
  bool in_word = false;
  for (char c : text) {
    bool space = common::is_white_space(c);
    if (!space && !in_word && ++words == limit) break;
    in_word = !space;
  }
  return words;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A one-word subject gets a space after "/INFO". When digits follow "/INFO" ("/INFO3")
// they are the number asked for and stay whole; otherwise ("/INFO", "/INFOS") the sixth
// character gives way to the space and "0" is asked for. Either way the subject ends in
// a line end, so the number is answered.
void extend_one_word_subject(Subject& subject) {
  std::string_view rest = subject.view().substr(REQUEST_KEYWORD.size());
  bool has_digit = false;
  for (char c : rest) has_digit = has_digit || is_digit(c);

  Subject extended(REQUEST_KEYWORD);
  extended.push_back(' ');
  if (has_digit) {
    extended.append(rest);
    if (extended.back() != '\n') extended.push_back('\n');
  } else {
    extended.append(rest.substr(rest.empty() ? 0 : 1));
    extended.push_back('0');
    extended.push_back('\n');
  }
  subject = extended;
}

}  // namespace

bool read_request(platform::TextReader& message, InfoRequest& request) {
  std::array<char, common::MESSAGE_LINE_LENGTH + 1> line;
  std::size_t n = message.read_line(line.data(), common::MESSAGE_LINE_LENGTH);
  if (n == 0) return false;
  common::parse_header_line(std::span<char>(line.data(), n), request.header);
  if (request.header.to != request.settings.mycall) return false;

  std::array<char, common::SUBJECT_LENGTH + 1> subject;
  n = message.read_line(subject.data(), common::SUBJECT_LENGTH);
  if (n == 0) return false;
  common::upper_case_in_place(std::span<char>(subject.data(), n));
  request.subject.assign(std::string_view(subject.data(), n));
  if (!request.subject.view().starts_with(REQUEST_KEYWORD)) return false;

  while ((n = message.read_line(line.data(), common::MESSAGE_LINE_LENGTH)) != 0) {
    std::string_view text(line.data(), n);
    std::size_t marker = common::find_route_marker(text);
    if (marker == std::string_view::npos) break;
    common::parse_route_line(text.substr(marker), request.route);
  }
  return true;
}

bool answer_request(InfoRequest& request) {
  if (count_words(request.subject.view(), 2) == 1) extend_one_word_subject(request.subject);

  // Digits gather into a number until a space or line end; other characters are
  // skipped without ending it, so "1,2" asks for 12.
  std::string number;
  bool all_delivered = true;
  for (char c : request.subject.view().substr(REQUEST_KEYWORD.size())) {
    if (is_digit(c)) {
      number += c;
    } else if (c == ' ' || c == '\n') {
      if (!number.empty() && !write_reply(request, number)) all_delivered = false;
      number.clear();
    }
  }
  return all_delivered;
}

}  // namespace infoserver

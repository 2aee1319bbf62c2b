// request.h - one run of the info server, from its command line to its exit status.
//
// A request is a message addressed to the station's callsign whose subject begins
// "/INFO"; every number listed in the subject gets one reply carrying the numbered info
// file, appended to the mail import file. A reply that cannot be delivered whole is
// taken back and the run ends with status 255 once the other numbers have been tried.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/fixed_text.h"
#include "common/message_header.h"
#include "infoserver/server_settings.h"
#include "platform/text_file.h"

namespace infoserver {

inline constexpr std::size_t MESSAGE_LINE_LENGTH = 254;
inline constexpr std::size_t SUBJECT_LENGTH = 79;        // as read
inline constexpr int EXIT_FAILED = 255;

// The subject as read (upper case), with room for the two characters answer_request
// may add.
using Subject = common::FixedText<SUBJECT_LENGTH + 2>;

// Everything one run works on: the settings, the two message records and the subject.
struct InfoRequest {
  ServerSettings settings;
  common::MessageHeader header;
  common::RouteInfo route;
  Subject subject;
  bool reply_failed = false;   // some reply could not be delivered whole
};

// Reads the S line, the subject and the routing block into `request`. True when the
// message is a request to this station (request.settings.mycall).
bool read_request(platform::TextReader& message, InfoRequest& request);

// Answers every number of `request.subject`, in order, with write_reply. A one-word
// subject asks for the digits after "/INFO", or for 0 when it has none.
void answer_request(InfoRequest& request);

// Appends the reply for one request number (its digits as gathered) to the mail import
// file, whole or not at all; sets `reply_failed` when it could not be delivered.
void write_reply(InfoRequest& request, std::string_view number);

// The whole run: arguments (after the program name), configuration, message file,
// replies. Returns the exit status.
int run_tamberix(std::span<const std::string_view> args);

}  // namespace infoserver

// request.h - one request message: what is read from it and the numbers it asks for.
//
// A request is a message addressed to the station's callsign whose subject begins
// "/INFO"; every number listed in the subject gets one reply (reply.h) carrying the
// numbered info file, appended to the mail import file.
#pragma once

#include <cstddef>

#include "common/fixed_text.h"
#include "common/message_header.h"
#include "common/message_lines.h"
#include "infoserver/server_settings.h"
#include "platform/text_file.h"

namespace infoserver {

// The subject as read (upper case), with room for the two characters answer_request
// may add.
using Subject = common::FixedText<common::SUBJECT_LENGTH + 2>;

// Everything one run works on: the settings, the two message records and the subject.
struct InfoRequest {
  ServerSettings settings;
  common::MessageHeader header;
  common::RouteInfo route;
  Subject subject;
};

// Reads the S line, the subject and the routing block into `request`. True when the
// message is a request to this station (request.settings.mycall).
bool read_request(platform::TextReader& message, InfoRequest& request);

// Answers every number of `request.subject`, in order, with write_reply; a reply that
// cannot be delivered does not stop the others. A one-word subject asks for the digits
// after "/INFO", or for 0 when it has none. True when every reply was delivered whole.
bool answer_request(InfoRequest& request);

}  // namespace infoserver

// reply.h - one reply message: header line, subject, the info file's text, "/EX".
#pragma once

#include <string_view>

#include "infoserver/request.h"

namespace infoserver {

// Appends the reply for one request number (its digits as gathered) to the mail import
// file, whole or not at all. True when it was delivered whole; otherwise the file is as
// it was.
bool write_reply(const InfoRequest& request, std::string_view number);

}  // namespace infoserver

// test_support.h - helpers shared by the unit and end-to-end tests: what they need of the
// host (platform_testing: temporary directories, files, child processes, the host's
// kind), and text made as the BBS's files hold it.
#pragma once

#include <string>

#include "platform/testing/child_process.h"
#include "platform/testing/files.h"
#include "platform/testing/host_kind.h"
#include "platform/testing/test_process.h"

namespace test_support {

using namespace platform::testing;

// Text as a DOS file holds it: every "\n" becomes "\r\n".
std::string crlf(const std::string& text);

}  // namespace test_support

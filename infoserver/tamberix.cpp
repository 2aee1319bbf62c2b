// tamberix.cpp - one run of tamberix: the setup check, or arguments, configuration,
// message file, replies.
#include "infoserver/tamberix.h"

#include <cstdio>

#include "infoserver/configuration.h"
#include "infoserver/request.h"
#include "platform/byte_stream.h"
#include "platform/dos_file.h"
#include "platform/text_file.h"

#include "setup_check.h"

namespace infoserver {

// Hands a check command line over whole; otherwise fills one InfoRequest in order, settings before
// message, and answers it.
int run(std::span<const std::string_view> args) {
  if (is_setup_check(args)) return run_setup_check(args, stdout);

  InfoRequest request;
  take_arguments(args, request.settings);
  if (!read_configuration(request.settings)) return EXIT_FAILED;

  platform::ByteInput file(platform::open_file(request.settings.message_file.view(), "r"));
  // A message file that cannot be opened ends the run as done, not failed.
  if (!file.is_open()) return EXIT_DONE;
  platform::TextReader message(file);
  // When read_request returns false, answer_request is skipped and the run still counts as
  // delivered.
  bool delivered = !read_request(message, request) || answer_request(request);
  // Kept out of the return's && so that the file is closed after a failed delivery too.
  bool closed = file.close();
  return closed && delivered ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace infoserver

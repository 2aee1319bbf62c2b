// tamberix.cpp - one run of tamberix: the setup check, or arguments, configuration,
// message file, replies.
#include "infoserver/tamberix.h"

#include <cerrno>
#include <cstdio>

#include "infoserver/configuration.h"
#include "infoserver/request.h"
#include "platform/byte_stream.h"
#include "platform/dos_file.h"
#include "platform/failure_note.h"
#include "platform/text_file.h"

#include "setup_check.h"

namespace infoserver {

int run(std::span<const std::string_view> args) {
  if (is_setup_check(args)) return run_setup_check(args, stdout);
  // Only a person types the option: its usage line, and the check has not passed.
  if (!args.empty() && args[0] == CHECK_OPTION) {
    std::fputs("Usage: tamberix --check HOST_DIR [CALLSIGN]\n", stderr);
    return EXIT_FAILED;
  }

  InfoRequest request;
  take_arguments(args, request.settings);
  if (!read_configuration(request.settings)) return EXIT_FAILED;

  const platform::DosPath message_path(request.settings.message_file.view());
  platform::ByteInput file(platform::open_file(message_path, "r"));
  if (!file.is_open()) return EXIT_DONE;
  platform::TextReader message(file);
  bool delivered = !read_request(message, request) || answer_request(request);
  bool closed = file.close();
  if (!closed)
    platform::note_failure("the message file " + platform::quoted(request.settings.message_file.view()) +
                               " could not be closed",
                           errno);
  return closed && delivered ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace infoserver

// main.cpp - the tamberix program: the command line handed to the info server; or, for a
// person at a terminal, the setup check, the help or the version.
#include <cstdio>
#include <string_view>
#include <vector>

#include "infoserver/request.h"
#include "infoserver/setup_check.h"
#include "platform/process.h"
#include "platform/program_info.h"

namespace {

// The raw string prints its line breaks and leading spaces as typed, and the first )" inside it
// would end the text early.
constexpr platform::ProgramInfo TAMBERIX = {
    "tamberix",
    R"(Usage: tamberix MESSAGE_FILE HOST_DIR CALLSIGN
       tamberix --check HOST_DIR [CALLSIGN]
       tamberix --help | --version

The info server of a packet-radio BBS. The BBS starts it for a received message;
a message to CALLSIGN whose subject begins /INFO gets one reply per number in
the subject, carrying the info file INFO.nnn (or "Pas d'info nnn"), appended
to the mail import file HOST_DIR MAIL.IN. HOST_DIR is a prefix: give it with
its closing slash (/var/bbs/). HOST_DIR TAMBERIX.CFG may set PATH (the info
directory), VARN, MYCALL, MAIL and FILE. A run prints nothing; exit status 0,
or 255 when a reply could not be delivered whole.

  --check HOST_DIR [CALLSIGN]   show what a request would use: every setting
                                and where it came from, the files as found on
                                disk, and each likely mistake; exit status 0
                                when a request could be answered, 1 otherwise
  --help                        show this text
  --version                     show the version

See tamberix(1).
)",
    infoserver::EXIT_FAILED,
};

}  // namespace

int main(int argc, char** argv) {
  return platform::run_program(infoserver::EXIT_FAILED, [&] {
    // With argc 3 the range runs from argv+1 to argv+3 and holds two arguments; with argc 0 it
    // stays empty, where a fixed +1 would start past its end.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The test asks whether there is a status, not whether it is nonzero, so a status of 0 also
    // ends the program here.
    if (auto status = platform::answer_help_or_version(args, TAMBERIX)) return *status;
    // is_setup_check requires two or three arguments, which run_setup_check relies on when it
    // reads args[1]; a lone --check does not match.
    if (infoserver::is_setup_check(args)) return infoserver::run_setup_check(args, stdout);
    // The argument count is not checked on this path: a short list is passed on as it stands.
    return infoserver::run_tamberix(args);
  });
}

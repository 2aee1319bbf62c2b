// tamberix.h - the tamberix program, from its command line to its exit status.
//
// The program is named tamberix, as the BBS calls it; its code is the info server in this
// folder. A run reads the configuration and the message file, and a request to this
// station gets its replies (request.h, reply.h). A reply that cannot be delivered whole
// is taken back and the run ends with EXIT_FAILED once the other numbers have been
// tried. `--check` runs the setup check instead (setup_check.h), which prints.
#pragma once

#include <span>
#include <string_view>

namespace infoserver {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 255;

// The setup check's option; with other than one or two arguments after it, the run
// answers with the check's usage line.
inline constexpr std::string_view CHECK_OPTION = "--check";

// One command line: `args` are the arguments after the program's name. Returns the exit
// status: EXIT_DONE (also for a message that is no request, or no message file at all),
// EXIT_FAILED when the configuration could not be read, a reply was not delivered or the
// message could not be closed; the setup check's own statuses for `--check`.
int run(std::span<const std::string_view> args);

}  // namespace infoserver

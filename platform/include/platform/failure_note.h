// failure_note.h - why a run failed, kept for a person who asked with -v.
//
// A run started by the BBS tells its outcome by its exit status alone. A sysop at a
// terminal who puts -v before the arguments gets one line on standard error when the
// run fails: what failed (the file or the value) and the system's reason. The code that
// meets a failure notes it here; only program_main prints it, and only under -v.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Notes why the run fails: `what` names the file or value and what could not be done,
// and a nonzero `error` (an errno value) adds the system's words for it. The first
// reason noted stands: it is the one the run ended on, and what a take-back meets
// afterwards is not.
void note_failure(std::string_view what, int error = 0);

// The reason noted so far; empty when none.
const std::string& failure_reason();

// "\"name\"": a file name or value as the sysop wrote it, quoted in a reason.
std::string quoted(std::string_view text);

}  // namespace platform

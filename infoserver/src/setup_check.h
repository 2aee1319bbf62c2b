// setup_check.h - `tamberix --check HOST_DIR [CALLSIGN]`: the setup as a request meets it.
//
// For the sysop at a terminal, never for the BBS. The check takes HOST_DIR and CALLSIGN
// as a run takes its second and third arguments and reads TAMBERIX.CFG through the same
// code as a run, then looks at the disk: the configuration file, the mail import file or
// the directory it would be created in, the info directory and the info files in it. It
// prints every setting with where it came from, each file as found (its letter case on
// disk, whether it exists, whether it may be written), and an error or a warning for each
// likely mistake. It changes nothing on the disk.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

#include "infoserver/tamberix.h"

namespace infoserver {

inline constexpr int CHECK_ANSWERABLE = 0;
inline constexpr int CHECK_NOT_ANSWERABLE = 1;
// The report could not be written (a closed pipe, a full device).
inline constexpr int CHECK_NOT_SHOWN = 255;

// True for the command lines of the check: "--check" and then one or two arguments. Any
// other command line is a run, even one whose message file is named "--check".
bool is_setup_check(std::span<const std::string_view> args);

// Runs the check for `args` (a command line is_setup_check accepts), printing to `out`.
// Returns CHECK_ANSWERABLE when a request could be answered: a callsign is set, a reply
// can be appended to the mail import file and an info file can be read; otherwise
// CHECK_NOT_ANSWERABLE, and the errors say why; CHECK_NOT_SHOWN when `out` did not take
// the report.
int run_setup_check(std::span<const std::string_view> args, std::FILE* out);

}  // namespace infoserver

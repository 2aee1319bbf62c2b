// program_info.h - what a program tells a person who asks: --help, --version, misuse,
// and under -v the reason for a failure.
//
// A BBS never starts a program with an argument that begins with "-" (its message and
// file names never do), so such command lines are free to speak to a person at a
// terminal:
//   - "--help" or "-h", or "--version", as the only argument prints the help text or the
//     version to standard output; with further arguments the same words are ordinary
//     arguments (a message file named "--help", say) and the run goes on silently;
//   - a first argument that begins with "-" and is none of the program's options gets
//     one line on standard error that names it and points to --help, and the failure
//     status;
//   - "-v" as the first argument runs the program on the arguments after it, as without
//     it, except that a failed run prints one line on standard error: what failed and
//     why (failure_note.h). A run that succeeds prints nothing, with or without -v.
// All three programs answer through this one piece of code, so they answer alike; and
// each one's main is program_main, over the program's own run.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The project's version ("1.0.0"), set in one place: the build's project version.
std::string_view project_version();

struct ProgramInfo {
  std::string_view name;     // the program's name, as typed
  std::string_view usage;    // the help text: command lines and what they do, '\n' ends
  int failure_status;        // the program's own failure status
  std::string_view option = {};   // an option of the program's own ("--check"), if any
};

// When `args` (the arguments after the program's name) is exactly "--help" (or "-h") or
// exactly "--version", prints the help text or the version to standard output and
// returns the exit status: 0, or `failure_status` when standard output would not take
// the text. When the first argument is an option the program does not have, says so on
// standard error and returns `failure_status`. Otherwise returns nullopt and prints
// nothing: the run goes on as the BBS started it.
std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ProgramInfo& info);

// A program's entry: the arguments after its name to its exit status.
using ProgramRun = int (*)(std::span<const std::string_view> args);

// The whole of every program's main: under run_program (process.h), takes a first "-v",
// answers --help, --version and unknown options, and otherwise hands the arguments to
// `run`; under -v a failed run's reason goes to standard error. Returns the exit status.
int program_main(int argc, char** argv, const ProgramInfo& info, ProgramRun run);

}  // namespace platform

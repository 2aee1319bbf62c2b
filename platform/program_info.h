// program_info.h - what a program tells a person who asks: --help and --version.
//
// A BBS never starts a program with "--help" or "--version" as its only argument, so
// those two command lines are free to print, to standard output, for a person at a
// terminal. Anywhere else the same words are ordinary arguments (a message file named
// "--help", say) and the program runs silently as the BBS started it. All three programs
// answer through this one piece of code, so they answer alike.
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
};

// When `args` (the arguments after the program's name) is exactly "--help" or exactly
// "--version", prints the help text or the version to standard output and returns the
// exit status: 0, or `failure_status` when standard output would not take the text.
// Otherwise returns nullopt and prints nothing: the run goes on as the BBS started it.
std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ProgramInfo& info);

}  // namespace platform

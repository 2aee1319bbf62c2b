// program_info.cpp - the answers to --help and --version.
//
// The version is the build's project version, handed in as BBS_TOOLS_VERSION; the man
// pages are made from the same value.
#include "platform/program_info.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/failure_note.h"

#include "process.h"

namespace platform {

namespace {

// The flush comes first in the return so that it runs even after a short write; buffered text that
// a full disk or closed pipe refuses then counts as a failure here.
bool print(std::FILE* to, std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), to) == text.size();
  return std::fflush(to) == 0 && written;
}

}  // namespace

std::string_view project_version() { return BBS_TOOLS_VERSION; }

// Looks at the first argument alone. A number is the exit status to end with; nullopt lets the run
// go on.
std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ProgramInfo& info) {
  if (args.empty() || !args[0].starts_with('-')) return std::nullopt;
  const std::string_view first = args[0];
  const bool help = first == "--help" || first == "-h";
  if (args.size() == 1 && (help || first == "--version")) {
    std::string text;
    if (help) {
      text = info.usage;
    } else {
      text = std::string(info.name) + " (BBS tools) " + std::string(project_version()) +
             "\nCopyright (c) 2026 BBS tools contributors\n"
             "MIT licence: you may use, copy, change and share it freely, without warranty.\n";
    }
    return print(stdout, text) ? 0 : info.failure_status;
  }
  // A known word with more behind it, such as `--help x`, is left to the program's own run.
  if (help || first == "--version" || first == "-v" || (!info.option.empty() && first == info.option))
    return std::nullopt;
  print(stderr, std::string(info.name) + ": unknown option " + std::string(first) + "; see " +
                    std::string(info.name) + " --help\n");
  return info.failure_status;
}

int program_main(int argc, char** argv, const ProgramInfo& info, ProgramRun run) {
  return run_program(info.failure_status, [&] {
    // With argc 0 the range is empty; skipping a name that isn't there would put its start past
    // its end.
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const bool verbose = !args.empty() && args[0] == "-v";
    // Dropped before the options are looked at, so `-v --help` is answered like `--help`.
    if (verbose) args.erase(args.begin());
    if (auto status = answer_help_or_version(args, info)) return *status;
    int status = run(args);
    // An exception that leaves `run` passes this by: run_program turns it into the failure status
    // with no reason printed.
    if (verbose && status != 0) {
      const std::string& reason = failure_reason();
      print(stderr, std::string(info.name) + ": " +
                        (reason.empty() ? "failed, exit status " + std::to_string(status) : reason) +
                        "\n");
    }
    return status;
  });
}

}  // namespace platform

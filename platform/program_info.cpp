// program_info.cpp - the answers to --help and --version.
//
// The version is the build's project version, handed in as BBS_TOOLS_VERSION; the man
// pages are made from the same value.
#include "platform/program_info.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

bool print(std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written;
}

}  // namespace

std::string_view project_version() { return BBS_TOOLS_VERSION; }

std::optional<int> answer_help_or_version(std::span<const std::string_view> args,
                                          const ProgramInfo& info) {
  if (args.size() != 1) return std::nullopt;
  std::string text;
  if (args[0] == "--help") {
    text = info.usage;
  } else if (args[0] == "--version") {
    text = std::string(info.name) + " (BBS tools) " + std::string(project_version()) +
           "\nCopyright (c) 2026 BBS tools contributors\n"
           "MIT licence: you may use, copy, change and share it freely, without warranty.\n";
  } else {
    return std::nullopt;
  }
  return print(text) ? 0 : info.failure_status;
}

}  // namespace platform

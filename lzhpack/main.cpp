// main.cpp - the lzhpack program: hands its arguments to the command line and exits; or,
// for a person at a terminal, shows the help or the version.
#include <string_view>
#include <vector>

#include "lzhpack/cli.h"
#include "platform/process.h"
#include "platform/program_info.h"

namespace {

constexpr platform::ProgramInfo LZHPACK = {
    "lzhpack",
    R"(Usage: lzhpack E TEXT_FILE COMPRESSED_FILE SKIP_COUNT [CRC_FLAG]
       lzhpack D COMPRESSED_FILE OUTPUT_FILE [CRC_FLAG]
       lzhpack --help | --version

Compresses and expands BBS messages in the LZSS-Huffman format that other
BBSes read. E compresses TEXT_FILE, less its first SKIP_COUNT lines (at least
1), into COMPRESSED_FILE; D expands COMPRESSED_FILE onto the end of
OUTPUT_FILE. The mode letter may be lower case. A last argument beginning
with 1 adds (E) or checks (D) a CRC-16 word; both ends must agree. It prints
nothing; exit status 0 on success, 1 on every failure.

  --help      show this text
  --version   show the version

See lzhpack(1).
)",
    lzhpack::EXIT_FAILED,
};

}  // namespace

int main(int argc, char** argv) {
  return platform::run_program(lzhpack::EXIT_FAILED, [&] {
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto status = platform::answer_help_or_version(args, LZHPACK)) return *status;
    return lzhpack::run(args);
  });
}

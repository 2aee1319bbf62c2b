// main.cpp - the lzhpack program: hands its arguments to the command line and exits; or,
// for a person at a terminal, shows the help or the version.
#include "lzhpack/cli.h"
#include "platform/program_info.h"

namespace {

constexpr platform::ProgramInfo LZHPACK = {
    "lzhpack",
    R"(Usage: lzhpack [-v] E TEXT_FILE COMPRESSED_FILE SKIP_COUNT [CRC_FLAG]
       lzhpack [-v] D COMPRESSED_FILE OUTPUT_FILE [CRC_FLAG]
       lzhpack --help | --version

Compresses and expands BBS messages in the LZSS-Huffman format that other
BBSes read. E compresses TEXT_FILE, less its first SKIP_COUNT lines (at least
1), into COMPRESSED_FILE; D expands COMPRESSED_FILE onto the end of
OUTPUT_FILE. The mode letter may be lower case. A last argument beginning
with 1 adds (E) or checks (D) a CRC-16 word; both ends must agree. It prints
nothing; exit status 0 on success, 1 on every failure.

LZHPACK_ENCODER=small makes E write smaller files in the same format, at
several times the CPU time (exact, the default, writes the format's own);
any other value is refused. LZHPACK_THREADS=N (1 to 64) sets how many threads
E searches with (default: one per processor it may use, at most 8); the file
is the same.

  -v          first: a failed run says why on standard error
  -h, --help  show this text
  --version   show the version

See lzhpack(1).
)",
    lzhpack::EXIT_FAILED,
};

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv, LZHPACK, lzhpack::run);
}

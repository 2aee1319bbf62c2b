// main.cpp - the pathline program: rewrites the message file named by its first argument;
// or, for a person at a terminal, shows the help or the version.
#include "pathline/pathline.h"
#include "platform/program_info.h"

namespace {

constexpr platform::ProgramInfo PATHLINE = {
    "pathline",
    R"(Usage: pathline [-v] MESSAGE_FILE
       pathline --help | --version

Rewrites a received message file of a packet-radio BBS in place: the routing
lines after the subject (lines holding "R:") are replaced by the last of them
and one "Path: " line naming the BBS of each, !CALL after !CALL, wrapped after
column 72. The message goes through MESSAGE_FILE.BAK, which is gone afterwards.
Further arguments are ignored. It prints nothing; exit status 0 when the file
was rewritten, 255 when it was not (the message is then as it was) or when the
backup could not be deleted.

  -v          first: a failed run says why on standard error
  -h, --help  show this text
  --version   show the version

See pathline(1).
)",
    pathline::EXIT_FAILED,
};

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv, PATHLINE, pathline::run);
}

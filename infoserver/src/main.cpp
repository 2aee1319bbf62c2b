// main.cpp - the tamberix program: the command line handed to the info server (which
// also runs the setup check); or, for a person at a terminal, the help or the version.
#include "infoserver/tamberix.h"
#include "platform/program_info.h"

namespace {

constexpr platform::ProgramInfo TAMBERIX = {
    "tamberix",
    R"(Usage: tamberix [-v] MESSAGE_FILE HOST_DIR CALLSIGN
       tamberix --check HOST_DIR [CALLSIGN]
       tamberix --help | --version

The info server of a packet-radio BBS. The BBS starts it for a received message;
a message to CALLSIGN whose subject begins /INFO gets one reply per number in
the subject, carrying the info file INFO.nnn (or "Pas d'info nnn"), appended
to the mail import file HOST_DIR MAIL.IN. HOST_DIR is a prefix: give it with
its closing slash (/var/bbs/). HOST_DIR TAMBERIX.CFG may set PATH (the info
directory), VARN, MYCALL, MAIL and FILE. A run prints nothing; exit status 0,
or 255 when a reply could not be delivered whole.

  --check HOST_DIR [CALLSIGN]   show what a request would use: every setting
                                and where it came from, the files as found on
                                disk, and each likely mistake; exit status 0
                                when a request could be answered, 1 otherwise
  -v                            first: a failed run says why on standard error
  -h, --help                    show this text
  --version                     show the version

See tamberix(1).
)",
    infoserver::EXIT_FAILED,
    infoserver::CHECK_OPTION,
};

}  // namespace

int main(int argc, char** argv) {
  return platform::program_main(argc, argv, TAMBERIX, infoserver::run);
}

// termination.h - the termination signals, held off while a file the BBS reads is
// half-changed.
//
// SIGTERM, SIGINT, SIGHUP and SIGQUIT (on Windows the console's Ctrl-C, break and close
// events) come from a systemd stop, a shutdown on low battery or a sysop's Ctrl-C. Outside
// a change they end the run at once, as they ask. From the moment a run starts changing a
// file the BBS reads until that file is whole again (the change complete, or taken back)
// a TerminationHold is alive: a signal is then only noted, and when the last hold ends the
// process ends of it, as it would have without the hold. Work that may run long inside a
// hold (an encoding, a rewrite) asks termination_requested() now and then, stops early,
// takes back its change and lets the hold end.
//
// A signal that the process was started with ignored (nohup) stays ignored.
#pragma once

namespace platform {

// Installs the handlers; prepare_process does it for every program.
void install_termination_handlers();

// True once a termination signal arrived during a hold; it is obeyed when the last hold
// ends.
bool termination_requested();

// Holds noted signals back for its lifetime. Holds nest; they belong to the thread that
// runs the program (other threads may only ask termination_requested()).
class TerminationHold {
 public:
  TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;
  // The last hold to end obeys a noted signal: the process ends of it here.
  ~TerminationHold();
};

}  // namespace platform

// process.cpp - the signal and terminate settings every program starts with.
#include "process.h"

#include <csignal>
#include <cstdlib>
#include <exception>

#include "platform/termination.h"

namespace platform {

namespace {

int exit_status_on_terminate = 1;

[[noreturn]] void end_quietly() { std::_Exit(exit_status_on_terminate); }

}  // namespace

void prepare_process(int failure_status) {
  exit_status_on_terminate = failure_status;
  std::set_terminate(end_quietly);
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // Output for a person into a closed pipe then fails like any other write, and the
  // run ends with its failure status instead of dying of the signal.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  install_termination_handlers();
}

}  // namespace platform

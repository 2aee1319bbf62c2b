// process.cpp - the signal and terminate settings every program starts with.
#include "platform/process.h"

#include <csignal>
#include <cstdlib>
#include <exception>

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
}

}  // namespace platform

// process.h - what every program sets up before its first step, so that no fault the
// programs handle themselves ends the process, and nothing of the runtime is printed.
//
// A write past the file-size limit raises SIGXFSZ, whose default action ends the
// process before the write can fail and the program can take its output back: the
// signal is ignored, so the write fails like one on a full disk. A failure the program
// does not handle itself (an allocation that fails outside the codec's dictionary, for
// instance) must not reach the screen either: an exception that leaves the run is caught
// at the top, after the destructors on its way have taken back what was written, and
// the run ends with the program's failure status; std::terminate, should it still be
// called, ends the process at once with that status and prints nothing. SIGPIPE is
// ignored, so help text written into a closed pipe is a failed write; the termination
// signals get the handlers of termination.h.
#pragma once

namespace platform {

// Prepares the process as above. `failure_status` is the program's status for a run
// that failed (255 for tamberix and pathline, 1 for lzhpack).
void prepare_process(int failure_status);

// Runs the program's whole run, `body`, under prepare_process; its result is the exit
// status, or `failure_status` when an exception leaves it.
template <typename Body>
int run_program(int failure_status, Body body) noexcept {
  prepare_process(failure_status);
  try {
    return body();
  } catch (...) {
    return failure_status;
  }
}

}  // namespace platform

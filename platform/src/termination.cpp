// termination.cpp - the termination handlers: end at once, or note and end when the
// last hold ends.
//
// The handler may run on any thread, in the middle of anything, so it only reads the
// hold count and stores the signal's number, both lock-free atomics; outside a hold it
// ends the process right away, from the handler, by the signal itself (the default
// action put back and the signal raised again), so the BBS sees the run die of it. The
// count is raised before a change starts and lowered after it is whole: a signal
// between the lowering and the check in ~TerminationHold finds no hold and ends the run
// at once, which is as right as ending it in the check.
#include "platform/termination.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {

namespace {

std::atomic<int> holds{0};
std::atomic<int> noted{0};   // the signal (or console event + 1) that arrived in a hold

static_assert(std::atomic<int>::is_always_lock_free);

#ifdef _WIN32

// The status a process killed by Ctrl-C has on Windows.
constexpr UINT KILLED_BY_CONSOLE_EVENT = 0xC000013A;

[[noreturn]] void end_of(int) { ExitProcess(KILLED_BY_CONSOLE_EVENT); }

// Runs on a thread of its own. Returning FALSE lets the default handler end the
// process; while a hold lives, the thread waits for the program's own thread to end it
// (the system allows a close event some seconds, far more than a change takes).
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT &&
      event != CTRL_LOGOFF_EVENT && event != CTRL_SHUTDOWN_EVENT)
    return FALSE;
  if (holds.load() == 0) return FALSE;
  noted.store(static_cast<int>(event) + 1);
  while (holds.load() > 0) Sleep(10);
  end_of(0);
}

#else

constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

[[noreturn]] void end_of(int signal) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);   // not reached: the default action of these signals ends the process
}

void on_signal(int signal) {
  if (holds.load() == 0) end_of(signal);
  noted.store(signal);
}

#endif

}  // namespace

void install_termination_handlers() {
#ifdef _WIN32
  SetConsoleCtrlHandler(on_console_event, TRUE);
#else
  for (int signal : SIGNALS) {
    struct sigaction old = {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int other : SIGNALS) sigaddset(&action.sa_mask, other);
    // Interrupted calls go on: a write or flush in the middle of a change must finish.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
#endif
}

bool termination_requested() { return noted.load() != 0; }

TerminationHold::TerminationHold() { holds.fetch_add(1); }

TerminationHold::~TerminationHold() {
  if (holds.fetch_sub(1) == 1) {
    int signal = noted.load();
    if (signal != 0) end_of(signal);
  }
}

}  // namespace platform

// child_process.h - a built program run in a child process as the BBS runs it: its own
// standard input and output, every signal at its default action, optional resource
// limits, and a bounded wait.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

// A resource limit set in the child before it starts the program (POSIX only: tests
// that need one skip themselves where limits_supported() is false).
//
// `processes` bounds the tasks (processes and threads) of the program's user at once.
// Root is not held to that limit, so a child of root first takes a user id of its own,
// one nothing else runs under: the program's files must then be open to others.
// `unprivileged` bounds the program's rights alone: a child of root takes such a user id
// of its own (with no name and no groups) and sets no limit; any other child runs as the
// test's user.
struct Limit {
  enum Kind { file_size, open_files, address_space, processes, unprivileged } kind;
  // bytes for file_size and address_space, descriptors for open_files, tasks for
  // processes; unused for unprivileged
  unsigned long value;
};
bool limits_supported();

// Why a limit of this kind cannot bind the program's own use here, or nullopt where it
// can: the host must have limits; AddressSanitizer needs the address space; and under a
// cross build's emulator an address-space or process limit would bind the emulator
// instead of the program (its code buffer alone takes 128 MiB, and it starts threads
// of its own).
std::optional<std::string> limit_unusable(Limit::Kind kind);

struct RunResult {
  int exit_status = -1;   // 0 to 255, or -1 when the program did not exit normally
                          // (on Windows: an exit code above 255, such as an exception's)
  int signal = 0;         // the signal that ended it, if any
  bool timed_out = false; // it was still running at the bound and was killed
  std::string output;     // what it wrote to standard output and standard error
};

// How long a program may run before the harness kills it and the test fails: no test
// waits forever on a program that blocks.
inline constexpr int RUN_BOUND_MS = 30000;

// A program started in a child process, running on its own until wait() or kill():
// `program` with `args` in `work_dir` (the current directory when empty), stdin from
// /dev/null (NUL on Windows), every signal at its default action, and the given limits
// (which throw where limits_supported() is false). In a cross build for another Linux
// machine the program runs under the tests' own emulator. The destructor kills a child
// that is still running.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::string& work_dir = "", const std::vector<Limit>& limits = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits for the program to end, up to `bound_ms`; past it the program is killed and
  // the result says timed_out.
  RunResult wait(int bound_ms = RUN_BOUND_MS);
  // Ends the program at once, as kill -9 does (TerminateProcess on Windows).
  void kill();
  // Sends the program a signal (SIGTERM, SIGINT, ...), as a service manager or a sysop's
  // Ctrl-C would; false where the host has no such signals (Windows) or it has ended.
  bool send_signal(int signal);

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

// The command line that starts `program` with `args` on this machine, as ChildProcess
// starts it: under a cross build's emulator, the emulator first (an absolute path), but
// for the host's own tools in /bin and /usr/bin.
std::vector<std::string> program_command(const std::string& program,
                                         const std::vector<std::string>& args);

// Starts `program` as ChildProcess does and waits for it, within RUN_BOUND_MS.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_dir = "", const std::vector<Limit>& limits = {});

// Where a program's standard output goes when it cannot be written.
enum class DeadOutput {
  closed_pipe,   // a pipe whose reader has gone
  full_device,   // /dev/full
};
// Runs `program` with `args` and its standard output on such a sink (standard error left
// as the test's); the result holds no output. nullopt where the host has no such sink.
std::optional<RunResult> run_with_dead_output(DeadOutput sink, const std::string& program,
                                              const std::vector<std::string>& args);

// The signals that ask a program to end (SIGTERM first), those of them the host has.
std::vector<int> termination_signals();
// A short name for one of them: "Term", "Int", "Hup".
const char* termination_signal_name(int signal);

}  // namespace platform::testing

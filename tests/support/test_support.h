// test_support.h - helpers shared by the unit and end-to-end tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary folder, removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string (with the directory's closing slash when name is "").
  std::string operator/(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
bool exists(const std::filesystem::path& path);
// The names in a directory, sorted.
std::vector<std::string> list_dir(const std::filesystem::path& dir);

// Text as a DOS file holds it: every "\n" becomes "\r\n".
std::string crlf(const std::string& text);

// Makes a FIFO (named pipe) at `path`; false where the host has none (Windows).
bool make_fifo(const std::filesystem::path& path);

// A peer for a FIFO: holds it open for reading and writing, so that an open of either
// end finds the other one there, and no open of its own ever waits.
class FifoPeer {
 public:
  explicit FifoPeer(const std::filesystem::path& path);
  ~FifoPeer();
  FifoPeer(const FifoPeer&) = delete;
  FifoPeer& operator=(const FifoPeer&) = delete;

 private:
  int fd_;
};

// True when the tests run under AddressSanitizer, which cannot work under an
// address-space limit.
constexpr bool address_sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Sets an environment variable (or removes it, for null) for the programs this test
// starts, and puts the old value back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const char* value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value ? value : "");
#else
    if (value) setenv(name_.c_str(), value, 1);
    else unsetenv(name_.c_str());
#endif
  }
  std::string name_;
  std::optional<std::string> old_;
};

// Turns LeakSanitizer's check at exit off for the programs started while it lives, when
// the tests run under AddressSanitizer (nothing otherwise). The check stops the program
// from a tracer thread of its own, which a test may not let it have, and which says so
// when a kill lands during the check.
class NoLeakCheck {
 public:
  NoLeakCheck() {
    if (address_sanitized()) env_.emplace("ASAN_OPTIONS", "detect_leaks=0");
  }

 private:
  std::optional<ScopedEnv> env_;
};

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

}  // namespace test_support

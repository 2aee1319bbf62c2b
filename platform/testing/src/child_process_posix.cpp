// child_process_posix.cpp - child processes for tests on POSIX.
//
// The child's standard output and error go into one pipe, which the parent drains while
// it waits, so a program that prints cannot stall on a full pipe; the wait is bounded.
#include "platform/testing/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "platform/testing/host_kind.h"

#include "program_emulator.h"  // generated: BBS_PROGRAM_EMULATOR

namespace platform::testing {

bool limits_supported() { return true; }

struct ChildProcess::Native {
  pid_t pid = -1;
  int output_fd = -1;
  bool reaped = false;
};

namespace {

// A cross build's tests run under the target's emulator, and so must the programs they
// start: the host cannot run the target's programs by itself. The emulator (a host
// program) is what the child starts, with the program and its arguments after it.
std::vector<std::string> emulator_command() { return {BBS_PROGRAM_EMULATOR}; }

// Where the user ids of children under a process limit begin: far above any real
// user's, and a process id (at most 2^22) added stays below the invalid id -1.
constexpr unsigned OWN_USER_IDS = 3000000000u;

int resource_of(Limit::Kind kind) {
  switch (kind) {
    case Limit::file_size: return RLIMIT_FSIZE;
    case Limit::open_files: return RLIMIT_NOFILE;
    case Limit::address_space: return RLIMIT_AS;
    case Limit::processes: return RLIMIT_NPROC;
    case Limit::unprivileged: return -1;
  }
  return -1;
}

// The argument vector execv takes, pointing into `command`.
std::vector<char*> argv_of(std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

void take_wait_status(int status, RunResult& result) {
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

std::vector<std::string> program_command(const std::string& program,
                                         const std::vector<std::string>& args) {
  // The host's own tools (a shell that plays another writer) run as they are.
  const bool host_tool = program.starts_with("/bin/") || program.starts_with("/usr/bin/");
  std::vector<std::string> command = host_tool ? std::vector<std::string>{} : emulator_command();
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::optional<std::string> limit_unusable(Limit::Kind kind) {
  if (kind == Limit::address_space && address_sanitized())
    return "AddressSanitizer needs the address space";
  if ((kind == Limit::address_space || kind == Limit::processes) && !emulator_command().empty())
    return "the limit would bind the emulator, not the program";
  return std::nullopt;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& work_dir, const std::vector<Limit>& limits)
    : native_(std::make_unique<Native>()) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  // The command line is made before the fork: the child only calls what is safe there.
  std::vector<std::string> command = program_command(program, args);
  std::vector<char*> argv = argv_of(command);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    close(null_fd);
    // The program meets every signal as it would in the field: what the test runner
    // may have set is not inherited.
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(125);
    for (const Limit& limit : limits) {
      bool own_user = limit.kind == Limit::processes || limit.kind == Limit::unprivileged;
      if (!own_user || geteuid() != 0) continue;
      // A user id of this child's own (no other test's child shares it), which no
      // process of the system has.
      const auto own_id = static_cast<uid_t>(OWN_USER_IDS + static_cast<unsigned>(getpid()));
      if (setgroups(0, nullptr) != 0 || setgid(own_id) != 0 || setuid(own_id) != 0) _exit(126);
    }
    for (const Limit& limit : limits) {
      if (limit.kind == Limit::unprivileged) continue;
      rlimit rl{limit.value, limit.value};
      if (setrlimit(resource_of(limit.kind), &rl) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  native_->pid = pid;
  native_->output_fd = pipe_fds[0];
}

ChildProcess::~ChildProcess() {
  if (!native_->reaped) {
    kill();
    wait();
  }
  if (native_->output_fd >= 0) close(native_->output_fd);
}

bool ChildProcess::send_signal(int signal) {
  return !native_->reaped && ::kill(native_->pid, signal) == 0;
}

void ChildProcess::kill() {
  if (!native_->reaped) ::kill(native_->pid, SIGKILL);
}

RunResult ChildProcess::wait(int bound_ms) {
  RunResult result;
  if (native_->reaped) return result;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bound_ms);
  int status = 0;
  for (;;) {
    if (native_->output_fd >= 0) {
      pollfd p{native_->output_fd, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        ssize_t n = read(native_->output_fd, buf, sizeof buf);
        if (n > 0) {
          result.output.append(buf, static_cast<std::size_t>(n));
          continue;
        }
        close(native_->output_fd);
        native_->output_fd = -1;
      }
    } else {
      usleep(1000);
    }
    if (waitpid(native_->pid, &status, WNOHANG) == native_->pid) break;
    if (Clock::now() > deadline) {
      ::kill(native_->pid, SIGKILL);
      waitpid(native_->pid, &status, 0);
      result.timed_out = true;
      break;
    }
  }
  native_->reaped = true;
  // What the program wrote just before it ended.
  if (native_->output_fd >= 0) {
    char buf[4096];
    int flags = fcntl(native_->output_fd, F_GETFL);
    fcntl(native_->output_fd, F_SETFL, flags | O_NONBLOCK);
    ssize_t n;
    while ((n = read(native_->output_fd, buf, sizeof buf)) > 0)
      result.output.append(buf, static_cast<std::size_t>(n));
  }
  take_wait_status(status, result);
  return result;
}

std::optional<RunResult> run_with_dead_output(DeadOutput sink, const std::string& program,
                                              const std::vector<std::string>& args) {
  int out = -1;
  if (sink == DeadOutput::full_device) {
    out = open("/dev/full", O_WRONLY | O_CLOEXEC);
  } else {
    int pipe_ends[2];
    if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    close(pipe_ends[0]);   // nobody will ever read
    out = pipe_ends[1];
  }
  if (out < 0) return std::nullopt;
  std::vector<std::string> command = program_command(program, args);
  std::vector<char*> argv = argv_of(command);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  take_wait_status(status, result);
  return result;
}

std::vector<int> termination_signals() { return {SIGTERM, SIGINT, SIGHUP}; }

const char* termination_signal_name(int signal) {
  switch (signal) {
    case SIGTERM: return "Term";
    case SIGINT: return "Int";
    case SIGHUP: return "Hup";
  }
  return "Other";
}

}  // namespace platform::testing

// child_process_windows.cpp - child processes for tests on Windows.
//
// The child gets its standard input from NUL and writes its standard output and error into
// one pipe that the parent reads to the end. Its arguments are quoted the way the C
// runtime's start-up code splits them again, so each reaches the program byte for byte.
// Resource limits have no Windows counterpart: tests that need one skip themselves. The
// wait is bounded: the pipe is drained while the process runs, and a process still
// running at the bound is ended.
#include "platform/testing/child_process.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace platform::testing {

namespace {

// Closes a Windows handle when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (h_ != nullptr) CloseHandle(h_);
    h_ = nullptr;
  }
  HANDLE get() const { return h_; }
  HANDLE* out() { return &h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HANDLE h_ = nullptr;
};

// Appends `arg` to a command line so that CommandLineToArgv and the C runtime read it
// back unchanged: quoted when it is empty or holds white space or a quote, with the
// backslashes before a quote (or before the closing quote) doubled.
void append_quoted(std::string& command_line, const std::string& arg) {
  if (!command_line.empty()) command_line += ' ';
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
    command_line += arg;
    return;
  }
  command_line += '"';
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    command_line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    command_line += c;
  }
  command_line.append(2 * backslashes, '\\');
  command_line += '"';
}

}  // namespace

bool limits_supported() { return false; }

std::optional<std::string> limit_unusable(Limit::Kind) { return "needs POSIX resource limits"; }

struct ChildProcess::Native {
  Handle process;
  Handle output;
  bool reaped = false;
};

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& work_dir, const std::vector<Limit>& limits)
    : native_(std::make_unique<Native>()) {
  if (!limits.empty()) throw std::runtime_error("resource limits need a POSIX host");

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle write_end;
  if (!CreatePipe(native_->output.out(), write_end.out(), &inheritable, 0))
    throw std::runtime_error("CreatePipe failed");
  SetHandleInformation(native_->output.get(), HANDLE_FLAG_INHERIT, 0);
  Handle null_input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null_input) throw std::runtime_error("cannot open NUL");

  std::string command_line;
  append_quoted(command_line, program);
  for (const std::string& arg : args) append_quoted(command_line, arg);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.get();
  startup.hStdOutput = write_end.get();
  startup.hStdError = write_end.get();
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      work_dir.empty() ? nullptr : work_dir.c_str(), &startup, &info))
    throw std::runtime_error("CreateProcess failed for " + program);
  *native_->process.out() = info.hProcess;
  CloseHandle(info.hThread);
  // Only the child holds the write end now, so the pipe ends when it exits.
}

ChildProcess::~ChildProcess() {
  if (!native_->reaped) {
    kill();
    wait();
  }
}

std::vector<std::string> program_command(const std::string& program,
                                         const std::vector<std::string>& args) {
  std::vector<std::string> command = {program};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// A console event cannot be sent to one child alone without a console of its own.
bool ChildProcess::send_signal(int) { return false; }

void ChildProcess::kill() {
  if (!native_->reaped) TerminateProcess(native_->process.get(), 137);
}

namespace {

// Reads what the pipe holds now, without waiting for more.
void drain(HANDLE pipe, std::string& output) {
  DWORD available = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buf[4096];
    DWORD n = 0;
    if (!ReadFile(pipe, buf, available < sizeof buf ? available : sizeof buf, &n, nullptr) || n == 0)
      return;
    output.append(buf, n);
  }
}

}  // namespace

RunResult ChildProcess::wait(int bound_ms) {
  RunResult result;
  if (native_->reaped) return result;
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(bound_ms);
  for (;;) {
    drain(native_->output.get(), result.output);
    if (WaitForSingleObject(native_->process.get(), 10) == WAIT_OBJECT_0) break;
    if (GetTickCount64() > deadline) {
      TerminateProcess(native_->process.get(), 137);
      WaitForSingleObject(native_->process.get(), INFINITE);
      result.timed_out = true;
      break;
    }
  }
  native_->reaped = true;
  drain(native_->output.get(), result.output);
  DWORD code = 0;
  GetExitCodeProcess(native_->process.get(), &code);
  if (code <= 255 && !result.timed_out) {
    result.exit_status = static_cast<int>(code);
  } else if (!result.timed_out) {
    // An exception code such as 0xC0000005: the program did not exit by itself.
    char note[48];
    std::snprintf(note, sizeof note, "[ended with code 0x%08lX]", code);
    result.output += note;
  }
  return result;
}

// Output that cannot be written is met by the POSIX runs only.
std::optional<RunResult> run_with_dead_output(DeadOutput, const std::string&,
                                              const std::vector<std::string>&) {
  return std::nullopt;
}

// Of the signals that ask a program to end, only SIGTERM is one that a test sends here
// (and send_signal says it cannot).
std::vector<int> termination_signals() { return {SIGTERM}; }

const char* termination_signal_name(int signal) { return signal == SIGTERM ? "Term" : "Other"; }

}  // namespace platform::testing

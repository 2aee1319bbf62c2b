// test_support_posix.cpp - temporary directories and child processes for tests on POSIX.
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "program_emulator.h"  // generated: BBS_PROGRAM_EMULATOR

namespace test_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bbs-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

bool limits_supported() { return true; }

namespace {

// A cross build's tests run under the target's emulator, and so must the programs they
// start: the host cannot run the target's programs by itself. The emulator (a host
// program) is what the child starts, with the program and its arguments after it.
std::vector<std::string> emulator_command() { return {BBS_PROGRAM_EMULATOR}; }

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_dir, const std::vector<Limit>& limits) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    signal(SIGXFSZ, SIG_IGN);
    if (!work_dir.empty() && chdir(work_dir.c_str()) != 0) _exit(125);
    for (const Limit& limit : limits) {
      rlimit rl{limit.value, limit.value};
      int resource = limit.kind == Limit::file_size ? RLIMIT_FSIZE : RLIMIT_NOFILE;
      if (setrlimit(resource, &rl) != 0) _exit(126);
    }
    std::vector<std::string> command = emulator_command();
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  RunResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipe_fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace test_support

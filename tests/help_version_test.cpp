// help_version_test.cpp - --help and --version of the three programs, and the same words
// anywhere else, where they are ordinary arguments and the programs stay silent.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using test_support::crlf;
using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

struct Program {
  const char* name;
  const char* path;
  int lone_argument_status;   // a run with one ordinary argument, no such file
  int failure_status;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// A run's printed text with the line ends of a text stream (CR LF on Windows) made LF.
test_support::RunResult run_for_a_person(const char* program, const std::string& arg) {
  test_support::RunResult result = run_program(program, {arg});
  std::erase(result.output, '\r');
  return result;
}

class HelpAndVersion : public testing::TestWithParam<Program> {};

TEST_P(HelpAndVersion, AsTheOnlyArgumentPrintToStandardOutput) {
  const Program& program = GetParam();
  test_support::RunResult help = run_for_a_person(program.path, "--help");
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.output.rfind(std::string("Usage: ") + program.name + " ", 0), 0u) << help.output;
  EXPECT_NE(help.output.find(std::string(program.name) + " --help | --version\n"),
            std::string::npos);
  EXPECT_NE(help.output.find(std::string("See ") + program.name + "(1).\n"), std::string::npos);

  test_support::RunResult version = run_for_a_person(program.path, "--version");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.output.rfind(std::string(program.name) + " (BBS tools) " +
                                     BBS_TOOLS_VERSION + "\n", 0),
            0u)
      << version.output;
  EXPECT_NE(version.output.find("MIT licence"), std::string::npos);
}

TEST_P(HelpAndVersion, DashHIsHelp) {
  const Program& program = GetParam();
  EXPECT_EQ(run_for_a_person(program.path, "-h").output,
            run_for_a_person(program.path, "--help").output);
}

// A first argument that begins with "-" and is none of the program's options: one line on
// standard error that names it, and the failure status. A word without the dash is an
// ordinary argument, and the run is silent.
TEST_P(HelpAndVersion, UnknownOptionsAreAnswered) {
  const Program& program = GetParam();
  for (const char* word : {"--HELP", "--help=1", "-V", "--versions", "-x", "-", "--chek"}) {
    test_support::RunResult result = run_for_a_person(program.path, word);
    EXPECT_EQ(result.output, std::string(program.name) + ": unknown option " + word + "; see " +
                                 program.name + " --help\n");
    EXPECT_EQ(result.exit_status, program.failure_status) << word;
  }
  test_support::RunResult result = run_program(program.path, {"help"});
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.exit_status, program.lone_argument_status);
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpAndVersion,
                         testing::Values(Program{"tamberix", TAMBERIX_PATH, 0, 255},
                                         Program{"pathline", PATHLINE_PATH, 255, 255},
                                         Program{"lzhpack", LZHPACK_PATH, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32

// Runs `program` with `args` and its standard output on `out` (which the call closes);
// the wait status.
int run_with_output_on(int out, const char* program, const std::vector<std::string>& args) {
  std::vector<char*> argv = {const_cast<char*>(program)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out, STDOUT_FILENO);
    execv(program, argv.data());
    _exit(127);
  }
  close(out);
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Output for a person that cannot be written (a pipe whose reader has gone, a full device)
// ends the run with the program's failure status; SIGPIPE never kills it.
TEST_P(HelpAndVersion, OutputThatCannotBeWrittenIsAFailure) {
  const Program& program = GetParam();
  const int failure = program.failure_status;
  std::vector<std::vector<std::string>> runs = {{"--help"}, {"--version"}};
  if (std::string(program.name) == "tamberix") runs.push_back({"--check", "/nonexistent/"});
  for (const auto& args : runs) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    close(pipe_ends[0]);   // nobody will ever read
    int status = run_with_output_on(pipe_ends[1], program.path, args);
    EXPECT_TRUE(WIFEXITED(status)) << args[0] << ": ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), failure) << args[0];

    int full = open("/dev/full", O_WRONLY);
    if (full < 0) continue;
    status = run_with_output_on(full, program.path, args);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == failure) << args[0] << " > /dev/full";
  }
}

#endif

// Runs a program in `dir` the way the BBS does: it must print nothing.
int silent_run(const char* program, const std::vector<std::string>& args, const TempDir& dir) {
  test_support::RunResult result = run_program(program, args, dir.path().string());
  EXPECT_EQ(result.output, "") << program;
  return result.exit_status;
}

const std::string REQUEST = "SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC $1_F1ABC\n/INFO 1\n"
                            "R:261222/0100Z @:F6AAA.FRA.EU\nThanks\n/EX\n";

TEST(HelpAndVersionElsewhere, TamberixTakesThemAsAMessageFile) {
  TempDir dir;
  test_support::write_file(dir / "--help", crlf(REQUEST));
  EXPECT_EQ(silent_run(TAMBERIX_PATH, {"--help", dir / "", "F6ZZZ"}, dir), 0);
  EXPECT_EQ(read_file(dir / "MAIL.IN"),
            crlf("SP F1ABC @F6AAA.FRA.EU <F6ZZZ\nRe:/INFO 001\nPas d'info 001\n/EX\n"));
  // No such message file: nothing to answer, as before.
  EXPECT_EQ(silent_run(TAMBERIX_PATH, {"--version", dir / ""}, dir), 0);
  // "--check" with no or three further arguments: its usage line, and the check failed.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check"}, {"--check", dir / "", "F6ZZZ", "x"}}) {
    test_support::RunResult result = run_program(TAMBERIX_PATH, args, dir.path().string());
    std::erase(result.output, '\r');
    EXPECT_EQ(result.output, "Usage: tamberix --check HOST_DIR [CALLSIGN]\n");
    EXPECT_EQ(result.exit_status, 255);
  }
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"--help", "MAIL.IN"}));
}

TEST(HelpAndVersionElsewhere, PathlineTakesThemAsTheMessageFile) {
  TempDir dir;
  test_support::write_file(dir / "--version", crlf(REQUEST));
  EXPECT_EQ(silent_run(PATHLINE_PATH, {"--version", "--help"}, dir), 0);
  EXPECT_EQ(read_file(dir / "--version"),
            crlf("SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC $1_F1ABC\n/INFO 1\n"
                 "R:261222/0100Z @:F6AAA.FRA.EU\nPath: !F6AAA\nThanks\n/EX\n"));
  EXPECT_EQ(silent_run(PATHLINE_PATH, {"--help", "x"}, dir), 255);   // no such file
}

TEST(HelpAndVersionElsewhere, LzhpackTakesThemAsModeOrFileNames) {
  TempDir dir;
  test_support::write_file(dir / "--help", "skipped\nkept\n");
  EXPECT_EQ(silent_run(LZHPACK_PATH, {"E", "--help", "--version", "1"}, dir), 0);
  EXPECT_EQ(silent_run(LZHPACK_PATH, {"D", "--version", "out"}, dir), 0);
  EXPECT_EQ(read_file(dir / "out"), "kept\n");
  EXPECT_EQ(silent_run(LZHPACK_PATH, {"--help", "--help", "out"}, dir), 1);   // not a mode
  EXPECT_EQ(silent_run(LZHPACK_PATH, {"--version", "x"}, dir), 1);
}

}  // namespace

// platform_help_version_test.cpp - --help and --version of the three programs, and the same
// words anywhere else, where they are ordinary arguments and the programs stay silent.
#include <gtest/gtest.h>

#include <optional>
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

// Output for a person that cannot be written (a pipe whose reader has gone, a full device)
// ends the run with the program's failure status; SIGPIPE never kills it.
TEST_P(HelpAndVersion, OutputThatCannotBeWrittenIsAFailure) {
  using test_support::DeadOutput;
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX pipes and /dev/full";
  const Program& program = GetParam();
  const int failure = program.failure_status;
  std::vector<std::vector<std::string>> runs = {{"--help"}, {"--version"}};
  if (std::string(program.name) == "tamberix") runs.push_back({"--check", "/nonexistent/"});
  for (const auto& args : runs) {
    std::optional<test_support::RunResult> result =
        test_support::run_with_dead_output(DeadOutput::closed_pipe, program.path, args);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->signal, 0) << args[0] << ": ended by signal " << result->signal;
    EXPECT_EQ(result->exit_status, failure) << args[0];

    result = test_support::run_with_dead_output(DeadOutput::full_device, program.path, args);
    if (!result) continue;
    EXPECT_EQ(result->exit_status, failure) << args[0] << " > /dev/full";
  }
}

const std::string REQUEST = "SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC $1_F1ABC\n/INFO 1\n"
                            "R:261222/0100Z @:F6AAA.FRA.EU\nThanks\n/EX\n";

// ---- -v: the reason for a failure, and nothing else changes ------------------------------

struct VerboseCase {
  const char* name;
  const char* program;
  std::vector<std::string> files;   // name, contents, name, contents...
  std::vector<std::string> args;
  int status;
  const char* reason;               // the line -v prints after "<program>: ", or "" for none
};

void PrintTo(const VerboseCase& c, std::ostream* os) { *os << c.name; }

// Every file of a folder with its contents, to compare two runs' folders.
std::vector<std::string> contents_of(const TempDir& dir) {
  std::vector<std::string> all;
  for (const std::string& name : test_support::list_dir(dir.path()))
    all.push_back(name + "=" + (test_support::is_regular_file(dir / name)
                                    ? read_file(dir / name).value_or("")
                                    : "(not a file)"));
  return all;
}

class Verbose : public testing::TestWithParam<VerboseCase> {};

// A failed run under -v prints one line that says what failed and why; without -v it
// prints nothing. The status and the files are the same either way, and a run that
// succeeds prints nothing with or without -v.
TEST_P(Verbose, SaysWhyARunFailedAndChangesNothingElse) {
  const VerboseCase& c = GetParam();
  TempDir quiet_dir, verbose_dir;
  for (const TempDir* dir : {&quiet_dir, &verbose_dir})
    for (std::size_t i = 0; i + 1 < c.files.size(); i += 2) {
      if (c.files[i + 1] == "<dir>")
        test_support::make_directories(*dir / c.files[i]);
      else
        test_support::write_file(*dir / c.files[i], c.files[i + 1]);
    }
  std::vector<std::string> verbose_args = {"-v"};
  verbose_args.insert(verbose_args.end(), c.args.begin(), c.args.end());
  test_support::RunResult quiet = run_program(c.program, c.args, quiet_dir.path());
  test_support::RunResult verbose = run_program(c.program, verbose_args, verbose_dir.path());
  std::erase(verbose.output, '\r');
  EXPECT_EQ(quiet.output, "");
  EXPECT_EQ(quiet.exit_status, c.status);
  EXPECT_EQ(verbose.exit_status, c.status);
  const std::string program_name = test_support::stem_of(c.program);
  EXPECT_EQ(verbose.output, *c.reason ? program_name + ": " + c.reason + "\n" : "");
  EXPECT_EQ(contents_of(verbose_dir), contents_of(quiet_dir));
}

const std::string MESSAGE = "SP F6ZZZ <F1ABC\r\nHello\r\nR:1 @A.B\r\nBody\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Verbose,
    testing::Values(
        VerboseCase{"tamberix_configuration_a_directory", TAMBERIX_PATH,
                    {"TAMBERIX.CFG", "<dir>", "REQUEST.MSG", crlf(REQUEST)},
                    {"REQUEST.MSG", "./", "F6ZZZ"}, 255,
                    "TAMBERIX.CFG \"./TAMBERIX.CFG\" is not a regular file: nothing is answered"},
        VerboseCase{"tamberix_info_file_is_the_mail_file", TAMBERIX_PATH,
                    {"TAMBERIX.CFG", "MAIL INFO.001\r\n", "INFO.001", "x\r\n", "REQUEST.MSG",
                     crlf(REQUEST)},
                    {"REQUEST.MSG", "./", "F6ZZZ"}, 255,
                    "the info file \"INFO.001\" is the mail import file: the reply is not "
                    "delivered"},
        VerboseCase{"tamberix_answered", TAMBERIX_PATH, {"REQUEST.MSG", crlf(REQUEST)},
                    {"REQUEST.MSG", "./", "F6ZZZ"}, 0, ""},
        VerboseCase{"lzhpack_missing_input", LZHPACK_PATH, {}, {"E", "MISSING.TXT", "OUT", "1"}, 1,
                    "the text file \"MISSING.TXT\" does not exist or is not a regular file"},
        VerboseCase{"lzhpack_skip_count_out_of_range", LZHPACK_PATH, {"IN.TXT", "a\nb\n"},
                    {"E", "IN.TXT", "OUT", "99999"}, 1,
                    "the skip count \"99999\" is not a number of lines from 1 to 32767"},
        VerboseCase{"lzhpack_damaged_file", LZHPACK_PATH, {"IN.LZH", "xy", "OUT.TXT", "old\r\n"},
                    {"D", "IN.LZH", "OUT.TXT"}, 1,
                    "the compressed file \"IN.LZH\" is damaged: it ends before its CRC word, "
                    "length field or code is complete; \"OUT.TXT\" is as it was"},
        VerboseCase{"lzhpack_bad_mode", LZHPACK_PATH, {}, {"X", "A", "B"}, 1,
                    "the mode \"X\" is not one of D, E, d, e"},
        VerboseCase{"lzhpack_done", LZHPACK_PATH, {"IN.TXT", "a\nb\n"}, {"E", "IN.TXT", "OUT", "1"},
                    0, ""},
        VerboseCase{"pathline_stale_backup", PATHLINE_PATH,
                    {"MSG.TXT", MESSAGE, "MSG.TXT.BAK", "old"}, {"MSG.TXT"}, 255,
                    "the backup \"MSG.TXT.BAK\" is there already (left by a run that did not "
                    "finish, in any letter case); nothing was changed"},
        VerboseCase{"pathline_no_message", PATHLINE_PATH, {}, {}, 255, "no message file given"},
        VerboseCase{"pathline_done", PATHLINE_PATH, {"MSG.TXT", MESSAGE}, {"MSG.TXT"}, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a program in `dir` the way the BBS does: it must print nothing.
int silent_run(const char* program, const std::vector<std::string>& args, const TempDir& dir) {
  test_support::RunResult result = run_program(program, args, dir.path());
  EXPECT_EQ(result.output, "") << program;
  return result.exit_status;
}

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
    test_support::RunResult result = run_program(TAMBERIX_PATH, args, dir.path());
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

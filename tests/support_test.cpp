// support_test.cpp - the child-process helper: arguments, exit statuses, captured output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

using test_support::read_file;
using test_support::run_program;
using test_support::TempDir;

namespace {

// The arguments a BBS may pass, including those that need quoting on Windows.
const std::vector<std::string> awkward_args = {
    "plain", "two words", "", "C:\\BBS\\", "C:\\My BBS\\", "trail\\", "in\"quote",
    "back\\\\\"slash", "tab\there", "\\\\server\\share", "*.MSG"};

TEST(RunProgram, ArgumentsArriveByteForByteInTheWorkingDirectory) {
  TempDir dir;
  std::vector<std::string> args = {"0"};
  args.insert(args.end(), awkward_args.begin(), awkward_args.end());
  auto result = run_program(SUPPORT_PROBE_PATH, args, dir.path());
  ASSERT_EQ(result.exit_status, 0) << result.output;
  std::string expected;
  for (const std::string& arg : awkward_args) expected += arg + '\0';
  EXPECT_EQ(read_file(dir / "probe.out"), expected + "stdin=0");
}

TEST(RunProgram, ExitStatusesFromZeroTo255AndOutputIsCaptured) {
  TempDir dir;
  for (int status : {0, 1, 254, 255}) {
    auto result = run_program(SUPPORT_PROBE_PATH, {std::to_string(status)}, dir.path());
    EXPECT_EQ(result.exit_status, status);
    EXPECT_EQ(result.signal, 0);
    // Windows writes line ends to the console streams as CR LF.
    EXPECT_NE(result.output.find("to stdout"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("to stderr"), std::string::npos) << result.output;
  }
}

}  // namespace

// pathline_fixture.h - running the built pathline in a temporary directory, and the
// messages the end-to-end tests give it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace pathline_test {

using test_support::crlf;
using test_support::Limit;
using test_support::list_dir;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using Names = std::vector<std::string>;

inline const std::string S_LINE_IN = "sp f6abc @ f6xyz.fra.eu < f1def $ 23456_f1def\n";
inline const std::string S_LINE_OUT = "SP F6ABC @ F6XYZ.FRA.EU < F1DEF $ 23456_F1DEF\n";

// Runs pathline in `dir`; every run must print nothing.
inline int run_pathline(const TempDir& dir, const std::vector<std::string>& args,
                        const std::vector<Limit>& limits = {}) {
  test_support::RunResult result =
      test_support::run_program(PATHLINE_PATH, args, dir.path(), limits);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.signal, 0);
  EXPECT_FALSE(result.timed_out) << "pathline did not end";
  return result.exit_status;
}

// `count` routing lines naming F6AB00.FRA.EU, F6AB01.FRA.EU, ... (hop names of 7).
inline std::string routing_lines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "R:231221/0%03dZ @:F6AB%02d.FRA.EU [Paris] #:%d\n", i, i, i);
    lines += line;
  }
  return lines;
}

inline std::string last_routing_line(int count) {
  std::string lines = routing_lines(count);
  return lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
}

inline std::string hop_names(int first, int count) {
  std::string names;
  for (int i = first; i < first + count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "!F6AB%02d", i);
    names += name;
  }
  return names;
}

inline const std::string MESSAGE = crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\nBody\n/EX\n");
inline const std::string REWRITTEN = crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\nBody\n/EX\n");

// The state every failed run after the rename must leave: the message whole under its
// own name, no backup, nothing else.
inline void expect_message_restored(const TempDir& dir, const std::string& original) {
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_EQ(read_file(dir / "MSG.TXT"), original);
}

}  // namespace pathline_test

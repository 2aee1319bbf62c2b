// infoserver_fixture.h - a temporary BBS directory to run the built tamberix in, and the
// replies it is expected to write there.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace tamberix_test {

using test_support::crlf;
using test_support::Limit;
using test_support::read_file;
using test_support::TempDir;

inline const std::string REQUEST_HEADER = "SP F6ZZZ @F6ZZZ.FRA.EU <f1abc $12345_F1ABC\n";
inline const std::string ROUTING = "R:261222/0100Z @:F6BBB.FRA.EU\nR:261222/0101Z 123@F6AAA.FRA.EU $X\n";

// One reply as it lands in the mail import file (before CR LF translation).
inline std::string reply(const std::string& number, const std::string& body,
                         const std::string& at = " @F6AAA.FRA.EU") {
  return "SP F1ABC" + at + " <F6ZZZ\nRe:/INFO " + number + "\n" + body + "/EX\n";
}
inline std::string no_info(const std::string& number, const std::string& at = " @F6AAA.FRA.EU") {
  return reply(number, "Pas d'info " + number + "\n", at);
}

class Tamberix : public testing::Test {
 protected:
  // A text file in the BBS directory, written with CR LF line ends.
  void write_text(const std::string& name, const std::string& text) {
    test_support::make_directories(test_support::parent_of(dir / name));
    test_support::write_file(dir / name, crlf(text));
  }
  void write_request(const std::string& subject, const std::string& routing = ROUTING) {
    write_text("REQUEST.MSG", REQUEST_HEADER + subject + routing + "Thanks\n/EX\n");
  }
  // Runs tamberix in the BBS directory; checks that it prints nothing.
  int run(const std::vector<std::string>& args, const std::vector<Limit>& limits = {}) {
    test_support::RunResult result = test_support::run_program(TAMBERIX_PATH, args,
                                                               dir.path(), limits);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.signal, 0);
    EXPECT_FALSE(result.timed_out) << "tamberix did not end";
    return result.exit_status;
  }
  int run_request() { return run({"REQUEST.MSG", dir / "", "f6zzz"}); }
  std::optional<std::string> file(const std::string& name) { return read_file(dir / name); }
  std::optional<std::string> mail() { return file("MAIL.IN"); }

  TempDir dir;
};

}  // namespace tamberix_test

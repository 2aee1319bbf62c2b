// infoserver_setup_check_test.cpp - `tamberix --check` on a table of BBS directories.
//
// Each case builds a BBS directory in a temporary folder, runs the built program's check
// on it, and looks for its exit status and for the lines that name the problem. "<dir>"
// in a case stands for the temporary folder, with its closing separator, and "<cwd>" for
// the same folder as the current directory the check runs in. The check must never
// change the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using test_support::TempDir;
using Lines = std::vector<std::string>;

// A BBS directory in the making; paths are relative to the temporary folder.
class Bbs {
 public:
  explicit Bbs(const TempDir& dir) : dir_(dir) {}
  std::string at(const std::string& name) const { return dir_ / name; }
  void text(const std::string& name, const std::string& text) const {
    test_support::make_directories(test_support::parent_of(dir_ / name));
    test_support::write_file(dir_ / name, test_support::crlf(expand(text)));
  }
  void directory(const std::string& name) const { test_support::make_directories(dir_ / name); }
  std::string expand(const std::string& text) const {
    return replaced(replaced(text, "<dir>", dir_ / ""), "<cwd>", dir_.path());
  }

 private:
  static std::string replaced(const std::string& text, const std::string& marker,
                              const std::string& by) {
    std::string expanded;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(marker, from)) != std::string::npos; from = at + marker.size())
      expanded += text.substr(from, at - from) + by;
    return expanded + text.substr(from);
  }

  const TempDir& dir_;
};

// A sound BBS: TAMBERIX.CFG with the callsign and the info directory, one info file.
void good_bbs(const Bbs& bbs, const std::string& extra_lines = "") {
  bbs.text("bbs/TAMBERIX.CFG", "MYCALL f6zzz\nPATH <dir>bbs/info/\n" + extra_lines);
  bbs.text("bbs/info/INFO.001", "The first info.\n");
}

struct CheckCase {
  const char* name;
  std::function<void(const Bbs&)> make;
  Lines args;          // after --check
  int status;
  Lines lines;         // each must stand in the output
  Lines absent = {};   // none of these may
  bool posix_only = false;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Every path under `root` with its size, to show that the check changed nothing.
std::vector<std::string> snapshot(const std::string& root) {
  std::vector<std::string> entries;
  for (std::string text : test_support::list_tree(root)) {
    if (test_support::is_regular_file(text))
      text += ", " + std::to_string(test_support::file_size(text).value_or(0)) + " bytes";
    entries.push_back(text);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

class SetupCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SetupCheck, NamesEachProblem) {
  const CheckCase& c = GetParam();
  if (test_support::HOST_IS_WINDOWS && c.posix_only)
    GTEST_SKIP() << "the case is written for POSIX paths";
  TempDir dir;
  Bbs bbs(dir);
  c.make(bbs);
  std::vector<std::string> args = {"--check"};
  for (const std::string& arg : c.args) args.push_back(bbs.expand(arg));
  std::vector<std::string> before = snapshot(dir.path());

  test_support::RunResult result =
      test_support::run_program(TAMBERIX_PATH, args, dir.path());
  // Standard output is a text stream: CR LF line ends on Windows.
  std::erase(result.output, '\r');
  EXPECT_EQ(result.exit_status, c.status) << result.output;
  for (const std::string& line : c.lines)
    EXPECT_NE(result.output.find(bbs.expand(line)), std::string::npos)
        << "missing: " << bbs.expand(line) << "\n" << result.output;
  for (const std::string& line : c.absent)
    EXPECT_EQ(result.output.find(bbs.expand(line)), std::string::npos)
        << "present: " << bbs.expand(line) << "\n" << result.output;
  EXPECT_EQ(snapshot(dir.path()), before);
}

const std::string NO_INFO = ": every request would be answered \"Pas d'info\"";

INSTANTIATE_TEST_SUITE_P(
    Table, SetupCheck,
    testing::Values(
        CheckCase{"good", [](const Bbs& b) { good_bbs(b); }, {"<dir>bbs/", "F6ZZZ"}, 0,
                  {"line 1           \"MYCALL f6zzz\": sets MYCALL",
                   "callsign         \"F6ZZZ\"              from TAMBERIX.CFG line 1 (MYCALL)",
                   "mail file name   \"MAIL.IN\"            default",
                   // Paths as written, each with what the disk holds for it.
                   "info directory   \"<dir>bbs/info/\" from TAMBERIX.CFG line 2 (PATH)",
                   "host directory   \"<dir>bbs/\": found\n",
                   "mail import file \"<dir>bbs/MAIL.IN\": absent: the first reply creates "
                   "MAIL.IN in \"<dir>bbs/\" (writable)\n",
                   "info directory   \"<dir>bbs/info/\": found\n",
                   "info files       1: INFO.001",
                   "Result: a request to F6ZZZ would be answered (0 errors, 0 warnings)."},
                  {"error:", "warning:"}},
        CheckCase{"host_dir_without_closing_separator", [](const Bbs& b) { good_bbs(b); },
                  {"<dir>bbs", "F6ZZZ"}, 1,
                  {"error: HOST_DIR \"<dir>bbs\" has no closing separator: a run looks for "
                   "\"<dir>bbsTAMBERIX.CFG\" and appends replies to \"<dir>bbsMAIL.IN\"",
                   "Configuration file \"<dir>bbsTAMBERIX.CFG\": not found"}},
        CheckCase{"path_with_a_drive_letter",
                  [](const Bbs& b) {
                    b.text("bbs/TAMBERIX.CFG", "MYCALL F6ZZZ\nPATH C:\\BBS\\INFO\\\n");
                  },
                  {"<dir>bbs/"}, 1,
                  {"warning: TAMBERIX.CFG line 2: PATH \"C:\\BBS\\INFO\\\" begins with a drive "
                   "letter",
                   "error: TAMBERIX.CFG line 2: the info directory \"C:\\BBS\\INFO\\\" does not "
                   "exist (looked up from <cwd>)" + NO_INFO},
                  {},
                  true},
        CheckCase{"path_longer_than_a_configuration_line",
                  [](const Bbs& b) {
                    b.directory("bbs/info");
                    b.text("bbs/TAMBERIX.CFG",
                           "MYCALL F6ZZZ\nPATH <dir>bbs/" + std::string(80, 'd') + "/\n");
                  },
                  {"<dir>bbs/"}, 1,
                  {"warning: TAMBERIX.CFG line 2 is longer than the 79 characters a run reads "
                   "at a time: its rest from character 80 on, \"dddd",
                   "and the value before it is cut there",
                   "error: TAMBERIX.CFG line 2: the info directory"}},
        // Every line with characters past the 79 is warned of, also when its rest is
        // ignored; a line of exactly 79 loses only its line end to the next read.
        CheckCase{"lines_longer_than_a_configuration_line",
                  [](const Bbs& b) {
                    good_bbs(b, "MAIL " + std::string(74, 'm') + "\nFILE" +
                                    std::string(75, ' ') + "x\n");
                  },
                  {"<dir>bbs/", "F6ZZZ"}, 0,
                  {"warning: TAMBERIX.CFG line 4 is longer than the 79 characters a run reads at "
                   "a time: its rest from character 80 on, \"x\", is read as a line of its own "
                   "(ignored, \"x\" is not a keyword)"},
                  {"line 3 is longer", "line 4 (rest) is ignored"}},
        CheckCase{"values_cut_to_their_fields",
                  [](const Bbs& b) { good_bbs(b, "MAIL MAILBOX.IMPORT\n"); },
                  {"<dir>bbs/", "F6ZZZ-10"}, 0,
                  {"warning: TAMBERIX.CFG line 3: the MAIL value \"MAILBOX.IMPORT\" is cut to "
                   "its 12 characters",
                   "mail file name   \"MAILBOX.IMPO\"       from TAMBERIX.CFG line 3 (MAIL)",
                   "warning: CALLSIGN \"F6ZZZ-10\" is cut to its 6 characters: \"F6ZZZ-\"",
                   // The file's MYCALL wins over the argument, and says so.
                   "warning: MYCALL on TAMBERIX.CFG line 1 replaces the callsign \"F6ZZZ-\""}},
        CheckCase{"ignored_configuration_lines",
                  [](const Bbs& b) { good_bbs(b, "PATHS /x/\nmail\n# the info files\n"); },
                  {"<dir>bbs/", "F6ZZZ"}, 0,
                  {"warning: TAMBERIX.CFG line 3 is ignored: \"PATHS\" is not a keyword",
                   "warning: TAMBERIX.CFG line 4 is ignored: MAIL has no value",
                   "line 5           \"# the info files\": ignored (a comment)"},
                  {"line 5 is ignored"}},
        CheckCase{"info_directory_without_info_files",
                  [](const Bbs& b) {
                    b.text("bbs/TAMBERIX.CFG", "MYCALL F6ZZZ\nPATH <dir>bbs/info/\n");
                    b.text("bbs/info/INFO.TXT", "not an info file\n");
                    b.text("bbs/info/INFO.0001", "nor this\n");
                  },
                  {"<dir>bbs/"}, 1,
                  // PATH is upper-cased whole: the folder is found in any letter case.
                  {"error: TAMBERIX.CFG line 2: the info directory \"<dir>bbs/info/\" holds no "
                   "info files (INFO.000 to INFO.999)" + NO_INFO}},
        CheckCase{"missing_bbs_directory", [](const Bbs&) {}, {"<dir>nothere/", "F6ZZZ"}, 1,
                  {"host directory   \"<dir>nothere/\": absent",
                   "error: the directory of the mail import file \"<dir>nothere/MAIL.IN\" does "
                   "not exist: no reply can be delivered"}},
        CheckCase{"no_callsign", [](const Bbs& b) { b.text("bbs/INFO.000", "x\n"); },
                  {"<dir>bbs/"}, 1,
                  {"callsign         \"\"                   not set", "error: no callsign"}},
        // Root may write a directory without write bits, never a path through a file.
        CheckCase{"mail_directory_that_is_a_file",
                  [](const Bbs& b) {
                    good_bbs(b, "VARN <dir>bbs/info/INFO.001\n");
                  },
                  {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: TAMBERIX.CFG line 3: the mail import file's directory \"",
                   "info/INFO.001",
                   "\" is not a directory: no reply can be delivered"}},
        CheckCase{"names_in_lower_case_on_disk",
                  [](const Bbs& b) {
                    b.text("bbs/tamberix.cfg", "mycall f6zzz\npath <dir>bbs/info\n");
                    b.text("bbs/info/info.001", "x\n");
                    b.text("bbs/mail.in", "");
                  },
                  {"<dir>BBS/"}, 0,
                  {"Configuration file \"<dir>BBS/TAMBERIX.CFG\": found as ", "tamberix.cfg",
                   "mail import file \"<dir>BBS/MAIL.IN\": found as ", "mail.in, writable",
                   // As written, not upper-cased and with no backslash put after it.
                   "info directory   \"<dir>bbs/info\": found\n", "info files       1: info.001",
                   "Result: a request to F6ZZZ would be answered"},
                  {"error:"}},
        CheckCase{"info_file_that_is_the_mail_import_file",
                  [](const Bbs& b) { good_bbs(b, "VARN <dir>bbs/info/\nMAIL info.001\n"); },
                  {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: TAMBERIX.CFG lines 2, 3 and 4: the info file INFO.001 in "
                   "\"<dir>bbs/info/\" is the mail import file: a run never copies it into "
                   "itself, and the reply to a request for 001 is not delivered"}},
        CheckCase{"byte_order_mark",
                  [](const Bbs& b) { good_bbs(b); b.text("bbs/TAMBERIX.CFG", "\xEF\xBB\xBF"
                                                         "MYCALL f6zzz\nPATH <dir>bbs/info/\n"); },
                  {"<dir>bbs/"}, 0,
                  {"byte-order mark  the file begins with a UTF-8 byte-order mark (EF BB BF): a "
                   "run skips it, it is not part of line 1\n",
                   "line 1           \"MYCALL f6zzz\": sets MYCALL"},
                  {"error:", "warning:"}},
        // CR alone ends no line: the file is one line, of which MYCALL is the first word,
        // and PATH is lost; the info file in the current directory gets no lines either.
        CheckCase{"cr_only_line_ends",
                  [](const Bbs& b) {
                    good_bbs(b);
                    b.text("bbs/TAMBERIX.CFG", "MYCALL f6zzz\rPATH <dir>bbs/info/\r");
                    b.text("INFO.002", "one\rtwo\r\x1a\n");
                  },
                  {"<dir>bbs/"}, 0,
                  {"line 1           \"MYCALL f6zzz^MPATH ",
                   "warning: TAMBERIX.CFG has CR-only line ends: a run ends a line only at LF (CR "
                   "LF or LF), so it reads the whole file as line 1",
                   "info directory   \"\"                   default: the current directory",
                   "warning: the info files in (the current directory) whose line ends are CR "
                   "only: INFO.002; a reply carries such a text as it is"}},
        // Where a relative path was looked up from, found or not.
        CheckCase{"relative_paths",
                  [](const Bbs& b) {
                    b.text("bbs/TAMBERIX.CFG", "MYCALL F6ZZZ\nPATH bbs/info\nVARN bbs/mail\n");
                    b.text("bbs/info/INFO.001", "x\n");
                  },
                  {"bbs/"}, 1,
                  {"Configuration file \"bbs/TAMBERIX.CFG\": found (relative)",
                   "info directory   \"bbs/info\": found (relative)",
                   "error: TAMBERIX.CFG line 3: the directory of the mail import file "
                   "\"bbs/mail/MAIL.IN\" does not exist (looked up from <cwd>)",
                   "A relative path is looked up from the directory tamberix runs in, here "
                   "<cwd>: the BBS must start it there."},
                  {},
                  true},
        CheckCase{"configuration_that_is_a_directory",
                  [](const Bbs& b) { b.directory("bbs/TAMBERIX.CFG"); }, {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: TAMBERIX.CFG \"", "\" is not a regular file: a run answers nothing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupCheckAccess, ReadOnlyMailDirectory) {
  if (test_support::HOST_IS_WINDOWS)
    GTEST_SKIP() << "directory permission bits do not stop writes on Windows";
  if (test_support::is_root())
    GTEST_SKIP() << "root may write a read-only directory: the row "
                    "mail_directory_that_is_a_file covers it";
  TempDir dir;
  Bbs bbs(dir);
  good_bbs(bbs);
  test_support::remove_permissions(dir / "bbs", 0200);
  test_support::RunResult result =
      test_support::run_program(TAMBERIX_PATH, {"--check", dir / "bbs/", "F6ZZZ"});
  test_support::add_permissions(dir / "bbs", 0200);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.output.find("error: the directory \"" + dir / "bbs/" +
                               "\" of the mail import file is not writable"),
            std::string::npos)
      << result.output;
}

// The check names the user whose rights it judged with; as root, it tells how to check
// as the BBS's own user, with the same arguments.
TEST(SetupCheckUser, NamesTheUserItCheckedAs) {
  TempDir dir;
  Bbs bbs(dir);
  good_bbs(bbs);
  test_support::RunResult result =
      test_support::run_program(TAMBERIX_PATH, {"--check", dir / "bbs/", "F6 ZZZ"});
  EXPECT_NE(result.output.find("Checked as user "), std::string::npos) << result.output;
  if (test_support::HOST_IS_WINDOWS) return;
  EXPECT_NE(result.output.find("(uid " + std::to_string(test_support::user_id()) +
                               "): what can be read or written is told for this user.\n"),
            std::string::npos)
      << result.output;
  if (test_support::user_id() == 0) {
    // The temporary folder belongs to root: nobody's name to offer.
    EXPECT_NE(result.output.find("Checked as root, who may read and write where the BBS's own "
                                 "user may not: check as the user the BBS runs tamberix as "
                                 "(USER below):\n  sudo -u USER tamberix --check " +
                                 dir / "bbs/" + " 'F6 ZZZ'\n"),
              std::string::npos)
        << result.output;
  } else {
    EXPECT_EQ(result.output.find("sudo"), std::string::npos) << result.output;
  }
}

// What root is allowed is not what the BBS's user is: the same BBS, answered as root, is
// not answerable for a user who may not write its directory.
TEST(SetupCheckUser, AnotherUserMayNotWriteWhereRootMay) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX user ids";
  if (!test_support::is_root()) GTEST_SKIP() << "only root can run the check as another user";
  TempDir dir;
  test_support::set_permissions(dir.path(), 0777);  // for a user id of its own
  Bbs bbs(dir);
  good_bbs(bbs);
  ASSERT_EQ(test_support::run_program(TAMBERIX_PATH, {"--check", dir / "bbs/", "F6ZZZ"})
                .exit_status,
            0);
  // The BBS directory belongs to a user with a name of its own: the command offers it.
  ASSERT_TRUE(test_support::change_owner(dir / "bbs", {3999999, 3999999}));
  test_support::RunResult root =
      test_support::run_program(TAMBERIX_PATH, {"--check", dir / "bbs/", "F6ZZZ"});
  EXPECT_NE(root.output.find("(#3999999 owns \"" + dir / "bbs/" + "\"):\n  sudo -u '#3999999' "
                             "tamberix --check " + dir / "bbs/" + " F6ZZZ\n"),
            std::string::npos)
      << root.output;
  ASSERT_TRUE(test_support::change_owner(dir / "bbs", {0, 0}));

  test_support::RunResult other = test_support::run_program(
      TAMBERIX_PATH, {"--check", dir / "bbs/", "F6ZZZ"}, "", {{test_support::Limit::unprivileged, 0}});
  EXPECT_EQ(other.exit_status, 1) << other.output;
  const std::string checked_as = "Checked as uid ";
  std::size_t at = other.output.find(checked_as);
  ASSERT_NE(at, std::string::npos) << other.output;
  EXPECT_NE(std::stoul(other.output.substr(at + checked_as.size())), 0ul);
  EXPECT_NE(other.output.find(" (a user id with no name): "), std::string::npos) << other.output;
  EXPECT_NE(other.output.find("error: the directory \"" + dir / "bbs/" +
                              "\" of the mail import file is not writable"),
            std::string::npos)
      << other.output;
  EXPECT_EQ(other.output.find("sudo"), std::string::npos) << other.output;
}

}  // namespace

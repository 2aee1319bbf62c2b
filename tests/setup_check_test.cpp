// setup_check_test.cpp - `tamberix --check` on a table of BBS directories.
//
// Each case builds a BBS directory in a temporary folder, runs the built program's check
// on it, and looks for its exit status and for the lines that name the problem. "<dir>"
// in a case stands for the temporary folder, with its closing separator. The check must
// never change the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using Lines = std::vector<std::string>;

// A BBS directory in the making; paths are relative to the temporary folder.
class Bbs {
 public:
  // Keeps a reference to the temporary folder, so the TempDir must be declared before the Bbs and
  // outlive it.
  explicit Bbs(const TempDir& dir) : dir_(dir) {}
  std::string at(const std::string& name) const { return dir_ / name; }
  void text(const std::string& name, const std::string& text) const {
    // Parent folders are made on the way, so a case can write "bbs/info/INFO.001" without
    // preparing anything. Folders that already exist are no error.
    fs::create_directories((dir_.path() / name).parent_path());
    // The marker is replaced first, then the line ends are converted, so cases can write plain \n.
    // Writing the same name again replaces the earlier text, as the byte_order_mark row does with
    // the configuration from good_bbs.
    test_support::write_file(dir_ / name, test_support::crlf(expand(text)));
  }
  void directory(const std::string& name) const { fs::create_directories(dir_.path() / name); }
  // Copies the text piece by piece, putting the folder in place of each marker. In "PATH
  // <dir>bbs/info/" the marker is found at 5, "PATH " and the folder are appended, and the search
  // goes on at 10. Whatever follows the last marker is added by the return; a text without a
  // marker comes back unchanged.
  std::string expand(const std::string& text) const {
    const std::string marker = "<dir>";
    std::string expanded;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(marker, from)) != std::string::npos; from = at + marker.size())
      expanded += text.substr(from, at - from) + (dir_ / "");
    return expanded + text.substr(from);
  }

 private:
  // Not owned: the folder belongs to the test body.
  const TempDir& dir_;
};

// A sound BBS: TAMBERIX.CFG with the callsign and the info directory, one info file.
void good_bbs(const Bbs& bbs, const std::string& extra_lines = "") {
  bbs.text("bbs/TAMBERIX.CFG", "MYCALL f6zzz\nPATH <dir>bbs/info/\n" + extra_lines);
  bbs.text("bbs/info/INFO.001", "The first info.\n");
}

// The members are filled by position in the table, so their order matters: a new one belongs at
// the end, with a default, to leave the existing rows valid.
struct CheckCase {
  const char* name;
  // Builds the directory before the program runs. A row may leave it empty, as
  // missing_bbs_directory does.
  std::function<void(const Bbs&)> make;
  // Markers are expanded here too. The first argument is the host directory and the second, which
  // some rows leave out, is the callsign.
  Lines args;          // after --check
  int status;
  // Matched as pieces of text, not as whole lines, and in no particular order. A message with a
  // host-dependent path in its middle is therefore given as two or three entries around that path.
  Lines lines;         // each must stand in the output
  // Guards against extra reports: the good row lists "error:" and "warning:" here, so that a new
  // complaint about a sound setup fails the test.
  Lines absent = {};   // none of these may
  bool posix_only = false;
};

// gtest finds PrintTo through the namespace of its argument, so it has to stay in the same
// namespace as CheckCase.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Every path under `root` with its size, to show that the check changed nothing.
std::vector<std::string> snapshot(const fs::path& root) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string text = entry.path().string();
    // Directories are listed by name alone; a size is asked for only where the entry is a regular
    // file.
    if (entry.is_regular_file()) text += ", " + std::to_string(entry.file_size()) + " bytes";
    entries.push_back(text);
  }
  // The iteration order of a directory is unspecified, so two unsorted listings of the same tree
  // could differ.
  std::sort(entries.begin(), entries.end());
  return entries;
}

class SetupCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SetupCheck, NamesEachProblem) {
  const CheckCase& c = GetParam();
#ifdef _WIN32
  if (c.posix_only) GTEST_SKIP() << "a drive letter is a drive on Windows";
#endif
  // A fresh folder for each row, so no case sees files left by another.
  TempDir dir;
  Bbs bbs(dir);
  c.make(bbs);
  std::vector<std::string> args = {"--check"};
  for (const std::string& arg : c.args) args.push_back(bbs.expand(arg));
  // Taken after the case has built its files and before the program starts, so that any difference
  // found at the end comes from the run.
  std::vector<std::string> before = snapshot(dir.path());

  test_support::RunResult result =
      test_support::run_program(TAMBERIX_PATH, args, dir.path().string());
  // Standard output is a text stream: CR LF line ends on Windows.
  std::erase(result.output, '\r');
  // The program's whole output is attached to a failure, since the status alone would not tell
  // which problem it saw.
  EXPECT_EQ(result.exit_status, c.status) << result.output;
  // Expected texts go through the same expansion as the files and arguments, so the folder's
  // changing name never appears in the table.
  for (const std::string& line : c.lines)
    EXPECT_NE(result.output.find(bbs.expand(line)), std::string::npos)
        << "missing: " << bbs.expand(line) << "\n" << result.output;
  for (const std::string& line : c.absent)
    EXPECT_EQ(result.output.find(bbs.expand(line)), std::string::npos)
        << "present: " << bbs.expand(line) << "\n" << result.output;
  // Checked for failing setups as well as sound ones: the mail import file reported as absent must
  // still be absent afterwards.
  EXPECT_EQ(snapshot(dir.path()), before);
}

// Tail of the error for an info directory that gives nothing to answer from; shared by the row
// where it does not exist and the row where it holds no info files.
const std::string NO_INFO = ": every request would be answered \"Pas d'info\"";

// In these rows a warning alone leaves the exit status at 0, while an error makes it 1. Cut values
// show where the limit falls: "MAILBOX.IMPORT" has 14 characters and keeps 12, "MAILBOX.IMPO";
// "F6ZZZ-10" keeps 6, "F6ZZZ-". The host directory is joined to file names as it stands, so
// "<dir>bbs" without its separator leads to "<dir>bbsTAMBERIX.CFG", which does not exist.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupCheck,
    testing::Values(
        CheckCase{"good", [](const Bbs& b) { good_bbs(b); }, {"<dir>bbs/", "F6ZZZ"}, 0,
                  {"line 1           \"MYCALL f6zzz\": sets MYCALL",
                   "callsign         \"F6ZZZ\"              from TAMBERIX.CFG line 1 (MYCALL)",
                   "mail file name   \"MAIL.IN\"            default",
                   "host directory   \"<dir>bbs/\": found\n",
                   "mail import file \"<dir>bbs/MAIL.IN\": absent: the first reply creates it",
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
                    // On POSIX this is an ordinary name that nothing here creates, so the row
                    // expects both the warning about the drive letter and the error about the
                    // missing directory.
                    b.text("bbs/TAMBERIX.CFG", "MYCALL F6ZZZ\nPATH C:\\BBS\\INFO\\\n");
                  },
                  {"<dir>bbs/"}, 1,
                  {"warning: PATH \"C:\\BBS\\INFO\\\" begins with a drive letter",
                   "error: the info directory \"C:\\BBS\\INFO\\\" does not exist" + NO_INFO},
                  {},
                  true},
        CheckCase{"path_longer_than_a_configuration_line",
                  [](const Bbs& b) {
                    // The proper info directory exists, so the error can only come from the PATH
                    // value below.
                    b.directory("bbs/info");
                    // The 80 letters alone exceed the 79 characters read at a time, so the line is
                    // too long whatever the length of the temporary folder's name.
                    b.text("bbs/TAMBERIX.CFG",
                           "MYCALL F6ZZZ\nPATH <dir>bbs/" + std::string(80, 'd') + "/\n");
                  },
                  {"<dir>bbs/"}, 1,
                  {"warning: TAMBERIX.CFG line 2 is longer than the 79 characters a run reads "
                   "at a time (line end included)",
                   "and the value before it is cut there", "error: the info directory"}},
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
                    // Two near misses: this name has letters where the number should be, and the
                    // next has four digits instead of three. Neither may count as an info file.
                    b.text("bbs/info/INFO.TXT", "not an info file\n");
                    b.text("bbs/info/INFO.0001", "nor this\n");
                  },
                  {"<dir>bbs/"}, 1,
                  // PATH is upper-cased whole: the folder is found in any letter case.
                  {"error: the info directory \"", "\" holds no info files "
                   "(INFO.000 to INFO.999)" + NO_INFO}},
        CheckCase{"missing_bbs_directory", [](const Bbs&) {}, {"<dir>nothere/", "F6ZZZ"}, 1,
                  {"host directory   \"<dir>nothere/\": absent",
                   // The directory as the host spells it (backslashes on Windows).
                   "error: the directory \"", "nothere",
                   "\" of the mail import file does not exist: no reply can be delivered"}},
        CheckCase{"no_callsign", [](const Bbs& b) { b.text("bbs/INFO.000", "x\n"); },
                  {"<dir>bbs/"}, 1,
                  {"callsign         \"\"                   not set", "error: no callsign"}},
        // Root may write a directory without write bits, never a path through a file.
        CheckCase{"mail_directory_that_is_a_file",
                  [](const Bbs& b) {
                    // VARN names an existing regular file, and the expected error reports it as
                    // the directory of the mail import file.
                    good_bbs(b, "VARN <dir>bbs/info/INFO.001\n");
                  },
                  {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: the mail import file's directory \"", "info/INFO.001",
                   "\" is not a directory: no reply can be delivered"}},
        CheckCase{"names_in_lower_case_on_disk",
                  [](const Bbs& b) {
                    // The file name, the keywords and the callsign are in lower case while the
                    // argument says "BBS", so the lookup must ignore case at each level. PATH also
                    // ends without a separator here and is still accepted, unlike the host
                    // directory.
                    b.text("bbs/tamberix.cfg", "mycall f6zzz\npath <dir>bbs/info\n");
                    b.text("bbs/info/info.001", "x\n");
                    // An empty file is enough: the output must then say "writable" and not
                    // "absent".
                    b.text("bbs/mail.in", "");
                  },
                  {"<dir>BBS/"}, 0,
                  {"Configuration file \"<dir>BBS/TAMBERIX.CFG\": found as ", "tamberix.cfg",
                   "mail.in, writable", "info files       1: info.001",
                   "Result: a request to F6ZZZ would be answered"},
                  {"error:"}},
        CheckCase{"info_file_that_is_the_mail_import_file",
                  [](const Bbs& b) { good_bbs(b, "VARN <dir>bbs/info/\nMAIL info.001\n"); },
                  {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: the info file \"", "INFO.001\" is the mail import file: a run never "
                   "copies it into itself, and the reply to a request for 001 is not delivered"}},
        CheckCase{"byte_order_mark",
                  [](const Bbs& b) { good_bbs(b); b.text("bbs/TAMBERIX.CFG", "\xEF\xBB\xBF"
                                                         "MYCALL f6zzz\nPATH <dir>bbs/info/\n"); },
                  {"<dir>bbs/"}, 0,
                  {"byte-order mark  the file begins with a UTF-8 byte-order mark (EF BB BF): a "
                   "run skips it, it is not part of line 1\n",
                   "line 1           \"MYCALL f6zzz\": sets MYCALL"},
                  {"error:", "warning:"}},
        CheckCase{"configuration_that_is_a_directory",
                  [](const Bbs& b) { b.directory("bbs/TAMBERIX.CFG"); }, {"<dir>bbs/", "F6ZZZ"}, 1,
                  {"error: TAMBERIX.CFG \"", "\" is not a regular file: a run answers nothing"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetupCheckAccess, ReadOnlyMailDirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "directory permission bits do not stop writes on Windows";
#else
  // Permission bits do not hold root back, so under root the expected error would never appear.
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write a read-only directory: the row "
                    "mail_directory_that_is_a_file covers it";
  TempDir dir;
  Bbs bbs(dir);
  good_bbs(bbs);
  // Takes away the owner's write bit alone. The test owns the folder, and for an owner POSIX looks
  // at the owner bits only.
  fs::permissions(dir.path() / "bbs", fs::perms::owner_write, fs::perm_options::remove);
  test_support::RunResult result =
      test_support::run_program(TAMBERIX_PATH, {"--check", dir / "bbs/", "F6ZZZ"});
  // Given back before the expectations: deleting entries from a directory needs its write bit, so
  // the temporary folder could not be emptied otherwise.
  fs::permissions(dir.path() / "bbs", fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(result.exit_status, 1);
  // The / binds tighter than the +, so the folder and "bbs/" are joined first and the message is
  // put together around them.
  EXPECT_NE(result.output.find("error: the directory \"" + dir / "bbs/" +
                               "\" of the mail import file is not writable"),
            std::string::npos)
      << result.output;
#endif
}

}  // namespace

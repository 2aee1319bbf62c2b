// infoserver_mail_append_test.cpp - the all-or-nothing append: line ends, end marks, taking
// back.
#include "infoserver/mail_append.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/support/test_support.h"

namespace {

using test_support::read_file;
using test_support::TempDir;

struct AppendCase {
  // Becomes the end of the test's name through the lambda at the table's foot, so it must be
  // unique there and hold only letters, digits and underscores.
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  bool commit;
  // nullopt expects no file at all, which differs from "", a file that exists but is empty.
  std::optional<std::string> after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AppendCase.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class Append : public testing::TestWithParam<AppendCase> {};

TEST_P(Append, DeliversWholeOrPutsBack) {
  const AppendCase& c = GetParam();
  TempDir dir;
  std::string path = dir / "MAIL.IN";
  if (c.before) test_support::write_file(path, *c.before);
  {
    // The inner scope ends this object's life before the file is read back. Without a commit, its
    // destruction is the only thing left to undo the writes.
    infoserver::MailAppend mail(path);
    // Past one piece, so a dropped reply has reached the file and must be taken back.
    if (!c.commit) mail.write(std::string(infoserver::REPLY_PIECE_SIZE, 'x'));
    // Written with bare LF, while the table expects CR LF: the translation is MailAppend's work.
    mail.write("SP X <Y\n/EX\n");
    if (c.commit) {
      EXPECT_TRUE(mail.commit());
    }
  }
  EXPECT_EQ(read_file(path), c.after);
}

// Only LF counts as a line end, so "OLD\r" gains a full CR LF and becomes "OLD\r\r\n" before the
// reply. With two end marks the last is taken off; the other then ends the text without an LF, so
// CR LF follows it. "A\x1a" "B\n" is split because B would otherwise be read as a digit of the hex
// escape; its old LF stays untranslated.
INSTANTIATE_TEST_SUITE_P(
    Cases, Append,
    testing::Values(
        AppendCase{"CreatesTheFile", std::nullopt, true, "SP X <Y\r\n/EX\r\n"},
        AppendCase{"AppendsAfterOldText", "OLD\r\n", true, "OLD\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"AppendsToAnEmptyFile", "", true, "SP X <Y\r\n/EX\r\n"},
        AppendCase{"TakesOffTheEndMark", "OLD\r\n\x1a", true, "OLD\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"BeginsALine", "OLD", true, "OLD\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"BeginsALineAfterALoneCr", "OLD\r", true, "OLD\r\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"BeginsALineOverTheEndMark", "/EX\x1a", true, "/EX\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"OnlyOneEndMarkByte", "OLD\r\n\x1a\x1a", true,
                   "OLD\r\n\x1a\r\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"EndMarkInsideIsKept", "A\x1a" "B\n", true, "A\x1a" "B\nSP X <Y\r\n/EX\r\n"},
        AppendCase{"DroppedRemovesWhatItCreated", std::nullopt, false, std::nullopt},
        AppendCase{"DroppedCutsBack", "OLD\r\n", false, "OLD\r\n"},
        AppendCase{"DroppedPutsTheEndMarkBack", "OLD\r\n\x1a", false, "OLD\r\n\x1a"},
        AppendCase{"DroppedPutsTheEndMarkBackAfterALineEnd", "OLD\x1a", false, "OLD\x1a"},
        AppendCase{"DroppedLeavesAnEmptyFileEmpty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MailAppendFile, CannotBeOpenedCreatesNothing) {
  TempDir dir;
  {
    infoserver::MailAppend mail(dir / "missing/MAIL.IN");
    mail.write("SP X <Y\n");
    EXPECT_FALSE(mail.commit());
  }
  // A directory under the mail file's own name makes the open fail even though the parent exists.
  test_support::make_directories(dir / "MAIL.IN");
  {
    infoserver::MailAppend mail(dir / "MAIL.IN");
    mail.write("SP X <Y\n");
    EXPECT_FALSE(mail.commit());
  }
  // Also shows that the first append did not create the "missing" directory.
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"MAIL.IN"});
  EXPECT_TRUE(test_support::is_directory(dir / "MAIL.IN"));
}

TEST(MailAppendFile, FoundInAnotherLetterCaseAndPutBack) {
  TempDir dir;
  test_support::write_file(dir / "mail.in", "OLD\x1a");
  {
    infoserver::MailAppend mail(dir / "MAIL.IN");
    mail.write(std::string(infoserver::REPLY_PIECE_SIZE, 'x'));
    mail.write("NEW\n");
  }
  // Where file names are case-sensitive, a second file MAIL.IN would show up in this list.
  EXPECT_EQ(test_support::list_dir(dir.path()), std::vector<std::string>{"mail.in"});
  EXPECT_EQ(read_file(dir / "mail.in"), "OLD\x1a");
}

}  // namespace

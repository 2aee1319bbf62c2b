// pathline_test.cpp - the pathline program end to end: rewritten files, exit statuses,
// names on disk; and the same rewrites in memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "pathline/rewrite.h"
#include "platform/byte_stream.h"
#include "platform/text_file.h"
#include "tests/pathline_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace pathline_test;

// ---- The rewritten file ---------------------------------------------------------------

struct RewriteCase {
  const char* name;
  std::string input;   // bytes on disk before the run
  std::string output;  // bytes on disk after it
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class Rewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, FileHoldsExactBytes) {
  TempDir dir;
  write_file(dir / "MSG.TXT", GetParam().input);
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_EQ(read_file(dir / "MSG.TXT"), GetParam().output);
}

// The rewrite itself, in memory, makes the very bytes the program leaves on disk.
TEST_P(Rewrite, SameBytesInMemory) {
  platform::ByteInput input = platform::ByteInput::memory(GetParam().input);
  platform::ByteOutput output = platform::ByteOutput::memory();
  platform::TextReader in(input);
  platform::TextWriter out(output);
  EXPECT_TRUE(pathline::rewrite_message(in, out));
  EXPECT_EQ(output.bytes(), GetParam().output);
}

const std::string LONG_SUBJECT(79, 's');
const std::string LONG_ROUTING_LINE = "R:231221/0100Z @:ONE.AA " + std::string(250, 'x') + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Rewrite,
    ::testing::Values(
        RewriteCase{"worked_example",
                    crlf(S_LINE_IN + "Hello\n"
                         "R:231221/0300Z @:ONE.AA.BB #:1 $:23456_F1DEF\n"
                         "R:231221/0200Z @:TWO #:2\n"
                         "R:231221/0100Z @:THREE.CC #:3\n"
                         "\nHi there\n/EX\n"),
                    crlf(S_LINE_OUT + "Hello\n"
                         "R:231221/0100Z @:THREE.CC #:3\n"
                         "Path: !ONE!TWO!THREE\n"
                         "\nHi there\n/EX\n")},
        RewriteCase{"no_routing_lines", crlf(S_LINE_IN + "Hello\nHi there\n/EX\n"),
                    crlf(S_LINE_OUT + "Hello\nPath: \nHi there\n/EX\n")},
        // The tenth hop of 7 passes column 72: the wrap ends the text, and the newline
        // after it leaves a line of six spaces.
        RewriteCase{"wrap_leaves_line_of_six_spaces",
                    crlf(S_LINE_IN + "Hello\n" + routing_lines(10) + "Body\n"),
                    crlf(S_LINE_OUT + "Hello\n" + last_routing_line(10) + "Path: " +
                         hop_names(0, 10) + "\n      \nBody\n")},
        RewriteCase{"ten_hops_of_seven_per_line",
                    crlf(S_LINE_IN + "Hello\n" + routing_lines(21) + "Body\n"),
                    crlf(S_LINE_OUT + "Hello\n" + last_routing_line(21) + "Path: " +
                         hop_names(0, 10) + "\n      " + hop_names(10, 10) + "\n      " +
                         hop_names(20, 1) + "\nBody\n")},
        // "@" and a space empty the address: the line is kept and adds no hop, and
        // neither does a later line without "@".
        RewriteCase{"at_followed_by_space",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\nR:2 @ TWO.B\nR:3 no address\nBody\n"),
                    crlf(S_LINE_OUT + "Hello\nR:3 no address\nPath: !ONE\nBody\n")},
        RewriteCase{"no_at_before_and_after_the_first_at",
                    crlf(S_LINE_IN + "Hello\nR:1 no address\nR:2 @:ONE.A\nR:3 no address\nBody\n"),
                    crlf(S_LINE_OUT + "Hello\nR:3 no address\nPath: !ONE!ONE\nBody\n")},
        RewriteCase{"capital_r_colon_in_a_word_right_after_the_block",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\nNOTE FOR: all\nBye\n"),
                    crlf(S_LINE_OUT + "Hello\nNOTE FOR: all\nPath: !ONE!ONE\nBye\n")},
        RewriteCase{"small_r_colon_closes_the_block",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\nnote for: all\nBye\n"),
                    crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\nnote for: all\nBye\n")},
        RewriteCase{"routing_lines_below_the_body_are_copied",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\n\nBody\nR:2 @:TWO.B\n/EX\n"),
                    crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\n\nBody\nR:2 @:TWO.B\n/EX\n")},
        RewriteCase{"long_body_line_copied_whole",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\n" + std::string(300, 'a') + "R:@:X" +
                         std::string(300, 'b') + "\n/EX\n"),
                    crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\n" + std::string(300, 'a') +
                         "R:@:X" + std::string(300, 'b') + "\n/EX\n")},
        // The rest of a subject past 79 characters is the first line after it.
        // The first piece has no line end: one is written before the Path line.
        RewriteCase{"long_subject_rest_closes_the_block",
                    crlf(S_LINE_IN + LONG_SUBJECT + "tail\nR:1 @:ONE.A\nBody\n"),
                    crlf(S_LINE_OUT + LONG_SUBJECT + "\nPath: \ntail\nR:1 @:ONE.A\nBody\n")},
        RewriteCase{"long_subject_rest_with_r_colon_is_a_routing_line",
                    crlf(S_LINE_IN + LONG_SUBJECT + " R:@:HOME.X\nR:1 @:ONE.A\nBody\n"),
                    crlf(S_LINE_OUT + LONG_SUBJECT + "R:1 @:ONE.A\nPath: !HOME!ONE\nBody\n")},
        // A routing line past 254 characters: its first piece is the kept routing line,
        // as read, and gets a line end before the Path line; the rest (no "R:") closes
        // the block.
        RewriteCase{"long_routing_line_read_in_pieces",
                    crlf(S_LINE_IN + "Hello\n" + LONG_ROUTING_LINE + "Body\n"),
                    crlf(S_LINE_OUT + "Hello\n" + LONG_ROUTING_LINE.substr(0, 254) +
                         "\nPath: !ONE\n" + LONG_ROUTING_LINE.substr(254) + "Body\n")},
        // The text before the Path line ends without a line end: one is added there and
        // nowhere else (a first line without one stays so).
        RewriteCase{"subject_without_line_end", crlf("sp a @ b\n") + "subj",
                    crlf("SP A @ B\nsubj\nPath: \n")},
        RewriteCase{"last_routing_line_without_line_end",
                    crlf(S_LINE_IN + "Hello\nR:1 @A.B\n") + "R:2 @C.D",
                    crlf(S_LINE_OUT + "Hello\nR:2 @C.D\nPath: !A!C\n")},
        RewriteCase{"routing_line_cut_by_ctrl_z",
                    crlf(S_LINE_IN + "Hello\n") + "R:1 @A.B\x1A" "rest\r\n",
                    crlf(S_LINE_OUT + "Hello\nR:1 @A.B\nPath: !A\n") + "\x1A" "rest\r\n"},
        RewriteCase{"first_line_without_line_end", "sp a @ b", "SP A @ B"},
        RewriteCase{"empty_file", "", ""},
        RewriteCase{"one_line", crlf("sp f6abc @ f6xyz\n"), crlf("SP F6ABC @ F6XYZ\n")},
        RewriteCase{"first_line_and_subject_only", crlf("Hello world\nsubject\n"),
                    crlf("Hello world\nsubject\nPath: \n")},
        RewriteCase{"file_ends_inside_the_block", crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\n"),
                    crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\n")},
        RewriteCase{"hop_names_x_bang_alone_and_no_dot",
                    crlf(S_LINE_IN + "Hello\nR:1 @:X.Y.Z\nR:2 @:.FRA.EU\nR:3 @:F6XYZ\n\n"),
                    crlf(S_LINE_OUT + "Hello\nR:3 @:F6XYZ\nPath: !X!!F6XYZ\n\n")},
        // LF line ends come out as CR LF; a lone CR, bytes 0x80-0xFF and "%" pass
        // unchanged; a Ctrl-Z ends the text that is rewritten, and it and every byte
        // after it (LF line ends, a routing line, another Ctrl-Z) follow unchanged.
        RewriteCase{"lf_ends_lone_cr_eight_bit_and_ctrl_z",
                    "SP A @ B\nSubj\nR:1 @:F%sXY.Z\nBody \xE9\rmore\n\x1A" "kept\nR:2 @:X\x1A\r\n",
                    crlf("SP A @ B\nSubj\nR:1 @:F%sXY.Z\nPath: !F%sXY\nBody \xE9\rmore\n") +
                        "\x1A" "kept\nR:2 @:X\x1A\r\n"},
        // A mark before the subject, or as the first byte: the text before it is all.
        RewriteCase{"ctrl_z_before_the_subject",
                    crlf("sp a @ b\n") + "\x1A" "Subj\r\nR:1 @:ONE\r\n",
                    crlf("SP A @ B\n") + "\x1A" "Subj\r\nR:1 @:ONE\r\n"},
        RewriteCase{"ctrl_z_first", "\x1A" "sp a @ b\r\n", "\x1A" "sp a @ b\r\n"},
        // A mark inside the routing block: the Path line closes the text before it.
        RewriteCase{"ctrl_z_inside_the_routing_block",
                    crlf(S_LINE_IN + "Hello\nR:1 @:ONE.A\n") + "\x1A" "R:2 @:TWO.B\r\nBody\r\n",
                    crlf(S_LINE_OUT + "Hello\nR:1 @:ONE.A\nPath: !ONE\n") +
                        "\x1A" "R:2 @:TWO.B\r\nBody\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A block long enough to pass 999 characters: the path text stops at the last hop that
// fits (here exactly 999 characters), and the body follows whole.
TEST(PathLimit, PathTextNeverPasses999Characters) {
  std::string block;
  for (int i = 0; i < 200; ++i) block += "R:231221/0100Z @:ABCDEFGH.FRA.EU\n";
  std::string path = "Path: ";
  const std::string hop = "!ABCDEFGH";
  // Eight hops of 9 from column 6 or 7 pass 72: twelve full lines, then five hops.
  for (int row = 0; row < 12; ++row) {
    for (int i = 0; i < 8; ++i) path += hop;
    path += "\n      ";
  }
  for (int i = 0; i < 5; ++i) path += hop;
  ASSERT_EQ(path.size(), 999u);

  TempDir dir;
  write_file(dir / "MSG.TXT", crlf(S_LINE_IN + "Hello\n" + block + "Body\n/EX\n"));
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"),
            crlf(S_LINE_OUT + "Hello\nR:231221/0100Z @:ABCDEFGH.FRA.EU\n" + path + "\nBody\n/EX\n"));
}

// ---- Names and exit statuses ----------------------------------------------------------

TEST(ExitStatus, MissingFileOrNoArgumentChangesNothing) {
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  EXPECT_EQ(run_pathline(dir, {"OTHER.TXT"}), 255);
  EXPECT_EQ(run_pathline(dir, {}), 255);
  EXPECT_EQ(run_pathline(dir, {""}), 255);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_EQ(read_file(dir / "MSG.TXT"), MESSAGE);
}

TEST(ExitStatus, ExistingBackupInAnyLetterCaseLeavesBothUntouched) {
  for (const char* backup : {"MSG.TXT.BAK", "msg.txt.bak"}) {
    TempDir dir;
    write_file(dir / "MSG.TXT", MESSAGE);
    write_file(dir / backup, "older\r\n");
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 255) << backup;
    EXPECT_EQ(list_dir(dir.path()), (Names{"MSG.TXT", backup}));
    EXPECT_EQ(read_file(dir / "MSG.TXT"), MESSAGE);
    EXPECT_EQ(read_file(dir / backup), "older\r\n");
  }
}

TEST(ExitStatus, FurtherArgumentsAreIgnored) {
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT", "OTHER.TXT", "x"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
}

// The name is found on disk once: the rewritten message keeps the letters it had, in
// whatever case or with whatever separators the argument names it.
struct NameCase {
  const char* name;
  std::string on_disk;   // relative to the directory of the run
  std::string argument;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameOnDisk : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameOnDisk, RewrittenUnderTheNameOnDisk) {
  TempDir dir;
  const std::string file = dir / GetParam().on_disk;
  test_support::make_directories(test_support::parent_of(file));
  write_file(file, MESSAGE);
  EXPECT_EQ(run_pathline(dir, {GetParam().argument}), 0);
  EXPECT_EQ(list_dir(test_support::parent_of(file)), Names{test_support::file_name_of(file)});
  EXPECT_EQ(read_file(file), REWRITTEN);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameOnDisk,
    ::testing::Values(NameCase{"other_letter_case", "Received.Msg", "RECEIVED.MSG"},
                      NameCase{"backslash_and_case_in_directory", "spool/in/MSG.TXT",
                               "SPOOL\\In\\msg.txt"},
                      // Only the first 128 characters of the argument name the file.
                      NameCase{"argument_cut_to_128", std::string(128, 'M'),
                               std::string(128, 'M') + ".TXT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Names, SiblingInAnotherLetterCaseIsNeverTouched) {
  if (test_support::HOST_IS_WINDOWS)
    GTEST_SKIP() << "two names differing only in letter case need a case-sensitive file system";
  TempDir dir;
  write_file(dir / "MSG", MESSAGE);
  write_file(dir / "Msg", "sibling\r\n");
  // "msg" matches both; "MSG" sorts first and is the one rewritten.
  EXPECT_EQ(run_pathline(dir, {"msg"}), 0);
  EXPECT_EQ(list_dir(dir.path()), (Names{"MSG", "Msg"}));
  EXPECT_EQ(read_file(dir / "MSG"), REWRITTEN);
  EXPECT_EQ(read_file(dir / "Msg"), "sibling\r\n");
}

}  // namespace

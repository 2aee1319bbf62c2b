// infoserver_test.cpp - the tamberix program end to end, in a temporary BBS directory.
//
// Each test writes a message (and maybe TAMBERIX.CFG and info files) with CR LF line
// ends, runs the built program there, and compares the mail import file byte for byte
// and the exit status. The program must never print anything.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/infoserver_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace tamberix_test;
using test_support::crlf;
using test_support::read_file;
using test_support::TempDir;

// ---- The main road -------------------------------------------------------------------

TEST_F(Tamberix, AnswersEveryNumberWithItsInfoFileOrNoInfo) {
  write_text("INFO.001", "First line\nSecond line\n");
  write_text("INFO.003", "Third\n");
  write_request("/info 1 2 3 1\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(reply("001", "First line\nSecond line\n") + no_info("002") +
                         reply("003", "Third\n") + reply("001", "First line\nSecond line\n")));
  // The message itself is only read.
  EXPECT_EQ(file("REQUEST.MSG"), crlf(REQUEST_HEADER + "/info 1 2 3 1\n" + ROUTING +
                                      "Thanks\n/EX\n"));
}

TEST_F(Tamberix, LaterRunsAppendAfterEarlierReplies) {
  write_request("/INFO 4\n");
  test_support::write_file(dir / "MAIL.IN", "SB ALL <X\r\nOld\r\n/EX\r\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), "SB ALL <X\r\nOld\r\n/EX\r\n" + crlf(no_info("004") + no_info("004")));
}

TEST_F(Tamberix, InfoFileIsCopiedAsTextModeReadsIt) {
  // CR LF and LF line ends, a lone CR, high bytes, a line longer than any read piece,
  // and a Ctrl-Z after which nothing counts, in mid-line: "/EX" still gets a line of its own.
  std::string long_line(600, 'x');
  test_support::write_file(dir / "INFO.005",
                           "dos\r\nunix\nlone\rcr\n\xe9t\xe9\r\n" + long_line + "\r\n"
                           "no end\x1a" "hidden\r\n");
  write_request("/INFO 5\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(reply("005", "dos\nunix\nlone\rcr\n\xe9t\xe9\n" + long_line +
                                          "\nno end\n")));
}

TEST_F(Tamberix, MessageWithLfLineEndsAndCtrlZ) {
  test_support::write_file(dir / "REQUEST.MSG",
                           REQUEST_HEADER + "/INFO 6\n" + ROUTING + "\x1a" "R:x @IGNORED\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(no_info("006")));
}

// ---- The routing block -----------------------------------------------------------------

struct RoutingCase {
  const char* name;
  std::string routing;  // the lines after the subject
  std::string at;       // the header line's " @..." part
};

void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class Routing : public Tamberix, public testing::WithParamInterface<RoutingCase> {};

TEST_P(Routing, LastAddressIsTheHomeBbs) {
  write_request("/INFO 7\n", GetParam().routing);
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(no_info("007", GetParam().at)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Routing,
    testing::Values(
        RoutingCase{"None", "", ""},
        RoutingCase{"NoneButBody", "Hello\n", ""},
        RoutingCase{"LastLineWithAnAddress",
                    "R:1 @ONE.FRA\nR:2 @TWO.FRA\nR:3 no address\n", " @TWO.FRA"},
        RoutingCase{"MarkerInsideAWordCounts", "R:1 @ONE\nDEAR SIR: @TWO\n", " @TWO"},
        RoutingCase{"LowerCaseMarkerEndsTheBlock", "R:1 @ONE\nr:2 @TWO\n", " @ONE"},
        RoutingCase{"NothingAfterTheBlockIsRead", "R:1 @ONE\nHi\nR:2 @TWO\n", " @ONE"},
        RoutingCase{"CaseOfTheAddressKept", "R:1 @f6xyz.fra.eu\n", " @f6xyz.fra.eu"},
        RoutingCase{"AddressCutAt40", "R:1 @" + std::string(45, 'B') + "\n",
                    " @" + std::string(40, 'B')}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refusals --------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  std::optional<std::string> message;  // nullopt: no message file at all
  std::vector<std::string> args;       // "<dir>" stands for the BBS directory
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public Tamberix, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, WritesNothingAndEndsWithZero) {
  if (GetParam().message) write_text("REQUEST.MSG", *GetParam().message);
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(arg == "<dir>" ? dir / "" : arg);
  EXPECT_EQ(run(args), 0);
  EXPECT_FALSE(mail().has_value());
}

const std::vector<std::string> usual_args{"REQUEST.MSG", "<dir>", "F6ZZZ"};

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"OtherAddressee", "SP F6YYY <F1ABC\n/INFO 1\n", usual_args},
        RefusalCase{"AddresseeLongerThanCallsign", "SP F6ZZZZ <F1ABC\n/INFO 1\n", usual_args},
        RefusalCase{"SubjectWithoutInfo", "SP F6ZZZ <F1ABC\nHello /INFO 1\n", usual_args},
        RefusalCase{"SubjectWithSpaceBeforeInfo", "SP F6ZZZ <F1ABC\n /INFO 1\n", usual_args},
        RefusalCase{"SubjectWithoutNumbers", "SP F6ZZZ <F1ABC\n/INFO ALL\n", usual_args},
        RefusalCase{"EmptyMessage", "", usual_args},
        RefusalCase{"OnlyTheSLine", "SP F6ZZZ <F1ABC\n", usual_args},
        RefusalCase{"NotAnSLine", "XP F6ZZZ <F1ABC\n/INFO 1\n", usual_args},
        RefusalCase{"MissingMessageFile", std::nullopt, usual_args},
        RefusalCase{"NoArguments", "SP <F1ABC\n/INFO 1\n", {}},
        RefusalCase{"NoCallsignRefusesAnAddressee", "SP F6ZZZ <F1ABC\n/INFO 1\n",
                    {"REQUEST.MSG", "<dir>"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tamberix, DirectoryInPlaceOfTheMessageFile) {
  test_support::make_directories(dir / "REQUEST.MSG");
  EXPECT_EQ(run_request(), 0);
  EXPECT_FALSE(mail().has_value());
}

TEST_F(Tamberix, RefusalLeavesTheMailImportFileUntouched) {
  write_text("REQUEST.MSG", "SP F6YYY <F1ABC\n/INFO 1\n");
  test_support::write_file(dir / "MAIL.IN", "old\r\n\x1a");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), "old\r\n\x1a");
}

TEST_F(Tamberix, WithoutCallsignAMessageWithoutAddresseePasses) {
  // Not an S line at all: the addressee stays empty, like the callsign.
  write_text("REQUEST.MSG", "Hello\n/INFO 2\n");
  EXPECT_EQ(run({"REQUEST.MSG", dir / ""}), 0);
  EXPECT_EQ(mail(), crlf("SP  <\nRe:/INFO 002\nPas d'info 002\n/EX\n"));
}

TEST_F(Tamberix, FirstLineLongerThanAPieceGivesItsRestAsSubject) {
  std::string s_line = "SP F6ZZZ <F1ABC ";
  s_line += std::string(254 - s_line.size(), ' ');
  write_text("REQUEST.MSG", s_line + "/INFO 8\nR:1 @HOME\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf("SP F1ABC @HOME <F6ZZZ\nRe:/INFO 008\nPas d'info 008\n/EX\n"));
}

TEST_F(Tamberix, SubjectCutAt79LeavesItsLastNumberUnanswered) {
  std::string subject = "/INFO 1 " + std::string(68, 'X') + " 23";  // 79 characters
  write_request(subject + "4\n");
  EXPECT_EQ(run_request(), 0);
  // The rest of the line ("4") is read as a line of its own: without "R:", it ends the
  // routing block before it starts.
  EXPECT_EQ(mail(), crlf(no_info("001", "")));
}

TEST_F(Tamberix, OneWordSubjectAsksForItsDigits) {
  write_request("/info3\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(no_info("003")));
}

TEST_F(Tamberix, NumberAboveNineHundredNinetyNineGetsNoInfo) {
  write_text("INFO.1000", "wrong file\n");
  write_text("INFO.100", "wrong file too\n");
  write_request("/INFO 1000 01000\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_EQ(mail(), crlf(no_info("1000") + no_info("1000")));
}

// The reply begins a line of its own, and no end mark hides it.
TEST_F(Tamberix, MailImportFileEndingsGetTheReplyOnALineOfItsOwn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SB ALL <X\r\n/EX\r\n\x1a", "SB ALL <X\r\n/EX\r\n"},
      {"SB ALL <X\r\n/EX\x1a", "SB ALL <X\r\n/EX\r\n"},   // as a DOS editor leaves it
      {"SB ALL <X\r\n/EX", "SB ALL <X\r\n/EX\r\n"},
      {"SB ALL <X\n/EX\n", "SB ALL <X\n/EX\n"},
  };
  write_request("/INFO 9\n");
  for (const auto& [before, kept] : cases) {
    test_support::write_file(dir / "MAIL.IN", before);
    EXPECT_EQ(run_request(), 0);
    EXPECT_EQ(mail(), kept + crlf(no_info("009"))) << testing::PrintToString(before);
  }
}

TEST_F(Tamberix, LowerCaseNamesOnDiskAreFound) {
  write_text("info.010", "lower case\n");
  test_support::write_file(dir / "mail.in", "old\r\n");
  write_text("request.msg", REQUEST_HEADER + "/INFO 10\n" + ROUTING);
  EXPECT_EQ(run({"REQUEST.MSG", dir / "", "F6ZZZ"}), 0);
  EXPECT_EQ(file("mail.in"), "old\r\n" + crlf(reply("010", "lower case\n")));
  EXPECT_EQ(test_support::list_dir(dir.path()),
            (std::vector<std::string>{"info.010", "mail.in", "request.msg"}));
}

// ---- The configuration file ------------------------------------------------------------

TEST_F(Tamberix, ConfigurationSetsEveryName) {
  write_text("TAMBERIX.CFG",
             "\n  mycall f6www extra\npath info\nFile notes\nMAIL replies.txt\n");
  write_text("info/notes.011", "From the info directory\n");
  write_text("REQUEST.MSG", "SP F6WWW <F1ABC\n/INFO 11 12\n");
  EXPECT_EQ(run_request(), 0);  // the third argument F6ZZZ is overridden
  EXPECT_FALSE(mail().has_value());
  EXPECT_EQ(file("REPLIES.TXT"),
            crlf("SP F1ABC <F6WWW\nRe:/INFO 011\nFrom the info directory\n/EX\n"
                 "SP F1ABC <F6WWW\nRe:/INFO 012\nPas d'info 012\n/EX\n"));
}

TEST_F(Tamberix, PathWithBackslashAndAbsolutePath) {
  write_text("info/INFO.013", "Thirteen\n");
  write_text("TAMBERIX.CFG", "PATH " + dir.path() + "\\INFO\\\n");
  write_request("/INFO 13\n");
  EXPECT_EQ(run({"REQUEST.MSG", dir / "", "F6ZZZ"}), 0);
  EXPECT_EQ(mail(), crlf(reply("013", "Thirteen\n")));
}

TEST_F(Tamberix, VarnRedirectsTheRepliesButNotTheConfigurationFile) {
  test_support::make_directories(dir / "mail");
  write_text("TAMBERIX.CFG", "VARN mail\n");
  write_text("mail/TAMBERIX.CFG", "MYCALL NOBODY\n");  // never read
  write_request("/INFO 14\n");
  EXPECT_EQ(run_request(), 0);
  EXPECT_FALSE(mail().has_value());
  EXPECT_EQ(file("mail/MAIL.IN"), crlf(no_info("014")));
}

TEST_F(Tamberix, WithoutConfigurationInfoFilesComeFromTheCurrentDirectory) {
  // The host directory is elsewhere: the mail import file goes there, the info file is
  // looked for in the directory the program runs in.
  write_text("bbs/INFO.015", "not here\n");
  write_text("INFO.015", "here\n");
  write_request("/INFO 15\n");
  EXPECT_EQ(run({"REQUEST.MSG", dir / "bbs/", "F6ZZZ"}), 0);
  EXPECT_FALSE(mail().has_value());
  EXPECT_EQ(file("bbs/MAIL.IN"), crlf(reply("015", "here\n")));
}

TEST_F(Tamberix, MailImportFileThatCannotBeOpenedEndsWith255) {
  write_text("TAMBERIX.CFG", "VARN missing/dir/\n");
  write_request("/INFO 1 2\n");
  EXPECT_EQ(run_request(), 255);
  EXPECT_EQ(test_support::list_dir(dir.path()),
            (std::vector<std::string>{"REQUEST.MSG", "TAMBERIX.CFG"}));
}

TEST_F(Tamberix, DirectoryInPlaceOfTheMailImportFileEndsWith255) {
  test_support::make_directories(dir / "MAIL.IN");
  write_request("/INFO 1\n");
  EXPECT_EQ(run_request(), 255);
  EXPECT_TRUE(test_support::is_directory(dir / "MAIL.IN"));
}

}  // namespace

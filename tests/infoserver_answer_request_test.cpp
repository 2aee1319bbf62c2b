// infoserver_answer_request_test.cpp - which numbers a subject asks for, from a table of
// subjects.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "infoserver/reply.h"
#include "infoserver/request.h"
#include "tests/support/test_support.h"

namespace {

using test_support::TempDir;

// Feeds subjects to answer_request() and compares the numbers in the replies it leaves in MAIL.IN,
// so a row pairs one subject with the replies it must cause. reply_numbers() takes those numbers
// back out of the mail text. The last test calls write_reply() directly and checks the whole text
// of one reply. Each test has its own temporary directory, so no reply carries over from one row
// to the next.
struct SubjectCase {
  const char* name;
  std::string subject;  // as read and upper-cased
  std::vector<std::string> numbers;  // the "Re:/INFO" numbers of the replies, in order
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a row
// would appear as a dump of raw bytes.
void PrintTo(const SubjectCase& c, std::ostream* os) { *os << c.name; }

// The numbers of the replies in a mail import file.
std::vector<std::string> reply_numbers(const std::string& mail) {
  std::vector<std::string> numbers;
  std::istringstream lines(mail);
  // getline drops the LF but leaves the CR, so 9 characters of prefix and 1 of line end come off:
  // "Re:/INFO 003\r" has 13 characters, and substr(9, 3) gives "003". A line ending in LF alone
  // would lose its last digit.
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Re:/INFO ")) numbers.push_back(line.substr(9, line.size() - 10));
  return numbers;
}

class Subject : public testing::TestWithParam<SubjectCase> {};

TEST_P(Subject, AsksForItsNumbers) {
  TempDir dir;
  infoserver::InfoRequest request;
  request.settings.host_dir.assign(dir / "");
  request.subject.assign(GetParam().subject);
  EXPECT_TRUE(infoserver::answer_request(request));
  // A subject with words but no digits asks for nothing, yet the call returns true; value_or("")
  // makes an absent MAIL.IN count as no replies.
  EXPECT_EQ(reply_numbers(test_support::read_file(dir / "MAIL.IN").value_or("")),
            GetParam().numbers);
}

// With several words, a space or LF ends a number and other characters are skipped: in "1,2\n" the
// digits join to 12, padded to "012". In "12 3" without a line end, the 3 is never ended and gets
// no reply. A one-word subject needs no such end, and asks for "000" when it holds no digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Subject,
    testing::Values(
        SubjectCase{"AloneAsksForZero", "/INFO\n", {"000"}},
        SubjectCase{"AloneWithoutLineEnd", "/INFO", {"000"}},
        SubjectCase{"OneNumber", "/INFO 3\n", {"003"}},
        SubjectCase{"SeveralInOrder", "/INFO 1 2 3\n", {"001", "002", "003"}},
        SubjectCase{"RepeatedNumber", "/INFO 4 4\n", {"004", "004"}},
        SubjectCase{"TwoSpaces", "/INFO 5  6\n", {"005", "006"}},
        SubjectCase{"TrailingSpace", "/INFO 7 \n", {"007"}},
        SubjectCase{"OtherCharactersJoinDigits", "/INFO 1,2\n", {"012"}},
        SubjectCase{"LeadingZero", "/INFO 08\n", {"008"}},
        SubjectCase{"WordsWithoutDigits", "/INFO HELP ME\n", {}},
        SubjectCase{"LettersAfterInfoSkipped", "/INFOS 9\n", {"009"}},
        SubjectCase{"LastNumberWithoutEndNotAnswered", "/INFO 12 3", {"012"}},
        SubjectCase{"TabIsNoNumberEnd", "/INFO 1\t2\n", {"012"}},
        // A one-word subject with digits asks for those digits.
        SubjectCase{"OneWordWithDigit", "/INFO3\n", {"003"}},
        SubjectCase{"OneWordWithDigits", "/INFO12\n", {"012"}},
        SubjectCase{"OneWordDigitsWithoutLineEnd", "/INFO7", {"007"}},
        SubjectCase{"OneWordLettersAndDigit", "/INFOX3\n", {"003"}},
        SubjectCase{"OneWordLettersOnly", "/INFOS\n", {"000"}},
        SubjectCase{"OneWordLongLetters", "/INFOSS\n", {"000"}},
        SubjectCase{"OneWordCutAt79",
                    "/INFO" + std::string(74, '1'), {std::string(74, '1')}},
        // Any C white space separates words: "/INFO\r5" has two words.
        SubjectCase{"LoneCarriageReturnSeparatesWords", "/INFO\r5\n", {"005"}},
        SubjectCase{"TabSeparatesWords", "/INFO\t5\n", {"005"}},
        // Values above 999 keep their digits, without leading zeros.
        SubjectCase{"AboveNineHundredNinetyNine", "/INFO 999 1000 0001234 000\n",
                    {"999", "1000", "1234", "000"}},
        SubjectCase{"HugeNumber", "/INFO 123456789012345678901234567890\n",
                    {"123456789012345678901234567890"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files are decoys: the reply must neither open INFO.1000 nor cut the number to 100 and copy
// INFO.100.
TEST(Reply, NumberAboveNineHundredNinetyNineOpensNoFile) {
  TempDir dir;
  test_support::write_file(dir / "INFO.1000", "four-digit file\n");
  test_support::write_file(dir / "INFO.100", "three-digit file\n");
  infoserver::InfoRequest request;
  request.settings.host_dir.assign(dir / "");
  request.settings.path_dir.assign(dir / "");
  request.settings.mycall.assign("F6ZZZ");
  request.header.from.assign("F1ABC");
  EXPECT_TRUE(infoserver::write_reply(request, "1000"));
  EXPECT_EQ(test_support::read_file(dir / "MAIL.IN"),
            test_support::crlf("SP F1ABC <F6ZZZ\nRe:/INFO 1000\nPas d'info 1000\n/EX\n"));
}

}  // namespace

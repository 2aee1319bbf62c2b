// infoserver_configuration_test.cpp - TAMBERIX.CFG read into the settings: a table of
// contents read in memory, and the file found on disk.
#include "infoserver/configuration.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/byte_stream.h"
#include "tests/support/test_support.h"

namespace {

using infoserver::ServerSettings;
using test_support::TempDir;

// The host directory the command line gave in the table's cases.
constexpr std::string_view HOST_DIR = "host/";

// The settings a configuration case expects.
struct Expected {
  // These defaults describe a configuration that changes nothing. The host directory and call sign
  // match what the test sets before reading; the other three match what a new ServerSettings
  // holds. A row with {} therefore expects all five fields untouched.
  std::string host_dir = std::string(HOST_DIR);
  std::string mycall = "F6ZZZ";
  std::string path_dir = "";
  std::string mail_name = "MAIL.IN";
  std::string file_stem = "INFO";
};

// One row of the table: the bytes go through the line reader, and all five settings are then
// compared with the expected ones.
struct ConfigCase {
  const char* name;
  std::string bytes;  // the file's contents
  Expected expected;
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

// Starts from the unchanged settings and applies one edit, so a row names just the fields its
// input should alter. The parameter is a plain function pointer, which a lambda converts to only
// if it captures nothing.
Expected with(void (*change)(Expected&)) {
  Expected e;
  change(e);
  return e;
}

class Configuration : public testing::TestWithParam<ConfigCase> {};

TEST_P(Configuration, UpdatesTheSettings) {
  // Reading from memory lets a row hold bytes such as Ctrl-Z, a lone CR or part of a byte-order
  // mark exactly, with no file involved.
  platform::ByteInput input = platform::ByteInput::memory(GetParam().bytes);
  platform::TextReader reader(input);
  ServerSettings settings;
  // Both values must be in place before the read, because a field without a valid keyword line
  // keeps what it had; the rows with {} rely on this.
  settings.host_dir.assign(HOST_DIR);
  settings.mycall.assign("F6ZZZ");
  infoserver::read_configuration_lines(reader, settings);

  // Every field is compared, not just the one a row is about, so a keyword that also alters
  // another setting fails the test.
  const Expected& e = GetParam().expected;
  EXPECT_EQ(settings.host_dir.view(), e.host_dir);
  EXPECT_EQ(settings.mycall.view(), e.mycall);
  EXPECT_EQ(settings.path_dir.view(), e.path_dir);
  EXPECT_EQ(settings.mail_name.view(), e.mail_name);
  EXPECT_EQ(settings.file_stem.view(), e.file_stem);
}

// The length rows are counted to the 79-character limit. 79 x's fill one piece, so "MAIL piece.in"
// starts the next and counts as a keyword line. "FILE" and 75 spaces also make 79, which leaves
// FILE without a value and "lost" on a line of its own. After a byte-order mark, "MAIL", 65 spaces
// and 10 letters make exactly 79; if the mark's 3 bytes counted, the name would end at "ABCDEFG".
INSTANTIATE_TEST_SUITE_P(
    Cases, Configuration,
    testing::Values(
        ConfigCase{"Empty", "", {}},
        ConfigCase{"AllFiveKeywords",
                   "PATH /bbs/info/\r\nVARN /bbs/mail\r\nMYCALL f1abc\r\nMAIL import.txt\r\n"
                   "FILE notes\r\n",
                   with([](Expected& e) {
                     // Only a final backslash counts as a directory end: a value ending in a slash
                     // still gets one added, while "c:\bbs\info\" in the next row stays as it is.
                     e.path_dir = "/BBS/INFO/\\";
                     // VARN replaces the host directory given beforehand, and its value gets the
                     // same upper-casing and closing backslash as PATH.
                     e.host_dir = "/BBS/MAIL\\";
                     e.mycall = "F1ABC";
                     e.mail_name = "IMPORT.TXT";
                     e.file_stem = "NOTES";
                   })},
        ConfigCase{"PathWithBackslashKeepsOne", "PATH c:\\bbs\\info\\\n",
                   with([](Expected& e) { e.path_dir = "C:\\BBS\\INFO\\"; })},
        ConfigCase{"LowerCaseKeyword", "path info\n",
                   with([](Expected& e) { e.path_dir = "INFO\\"; })},
        ConfigCase{"MixedCaseKeyword", "Path info\n",
                   with([](Expected& e) { e.path_dir = "INFO\\"; })},
        ConfigCase{"LongerWordIsNoKeyword", "PATHS info\nMYCALLS X\nFILE_ a\n", {}},
        ConfigCase{"ValuesCutToTheirFields",
                   "MAIL abcdefghijklm\nFILE abcdefghi\nMYCALL abcdefg\n",
                   with([](Expected& e) {
                     // The fields hold 12, 8 and 6 characters: each input is one letter too long,
                     // so the m, the i and the g are dropped and the rest is kept.
                     e.mail_name = "ABCDEFGHIJKL";
                     e.file_stem = "ABCDEFGH";
                     e.mycall = "ABCDEF";
                   })},
        ConfigCase{"ThirdWordIgnored", "MAIL one.in two.in\n",
                   with([](Expected& e) { e.mail_name = "ONE.IN"; })},
        ConfigCase{"LeadingWhiteSpace", "  \t FILE notes\n",
                   with([](Expected& e) { e.file_stem = "NOTES"; })},
        ConfigCase{"EmptyAndBlankLines", "\n \t\n\nMYCALL f1abc\n\n",
                   with([](Expected& e) { e.mycall = "F1ABC"; })},
        ConfigCase{"LastLineOfAKeywordWins", "MYCALL f1aaa\nMYCALL f1bbb\n",
                   with([](Expected& e) { e.mycall = "F1BBB"; })},
        ConfigCase{"NoCommentSyntax", "# PATH x\n; MAIL y\nREM FILE z\n", {}},
        // A keyword without a value word is ignored, also when an earlier line had one.
        ConfigCase{"KeywordWithoutValue", "FILE\nMAIL one.in\nMAIL\nMYCALL \t\n",
                   with([](Expected& e) { e.mail_name = "ONE.IN"; })},
        // Any C white space separates words: a lone CR never sticks to a value.
        ConfigCase{"LoneCarriageReturnSeparates", "MAIL box.in\rjunk\nFILE\vnotes\fx\n",
                   with([](Expected& e) {
                     // The CR ends "box.in", which makes "junk" a third word that is ignored. In
                     // the FILE line the vertical tab and form feed separate words in the same
                     // way.
                     e.mail_name = "BOX.IN";
                     e.file_stem = "NOTES";
                   })},
        ConfigCase{"HighBytesKeptOnlyAToZUpperCased", "FILE inf\xe9\xc9z\n",
                   with([](Expected& e) { e.file_stem = "INF\xe9\xc9Z"; })},
        ConfigCase{"CtrlZEndsTheFile", "MAIL a.in\n\x1aMAIL b.in\n",
                   with([](Expected& e) { e.mail_name = "A.IN"; })},
        // Lines are read 79 characters at a time; the rest is a line of its own.
        ConfigCase{"LongLineReadInPieces",
                   std::string(79, 'x') + "MAIL piece.in\n" + "FILE" + std::string(75, ' ') +
                       "lost\n",
                   with([](Expected& e) { e.mail_name = "PIECE.IN"; })},
        ConfigCase{"DirectoryValueOfOneBackslash", "PATH \\\n",
                   with([](Expected& e) { e.path_dir = "\\"; })},
        // A UTF-8 byte-order mark at the very start is skipped, and the first line still
        // gets its 79 characters after it; anywhere else it is part of a word.
        ConfigCase{"ByteOrderMarkBeforeTheFirstLine", "\xEF\xBB\xBFMYCALL f1abc\r\nFILE notes\r\n",
                   with([](Expected& e) {
                     e.mycall = "F1ABC";
                     e.file_stem = "NOTES";
                   })},
        ConfigCase{"ByteOrderMarkTakesNoneOfTheFirstLinesLength",
                   "\xEF\xBB\xBFMAIL" + std::string(65, ' ') + "abcdefghij\n",
                   with([](Expected& e) { e.mail_name = "ABCDEFGHIJ"; })},
        ConfigCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", {}},
        ConfigCase{"ByteOrderMarkElsewhereIsPartOfTheLine",
                   "\xEF\xBB\xBF\xEF\xBB\xBFMAIL a.in\nFILE x\n\xEF\xBB\xBFMAIL b.in\n",
                   with([](Expected& e) { e.file_stem = "X"; })},
        ConfigCase{"PartOfAByteOrderMark", "\xEF\xBBMAIL a.in\nM\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file is no error here: the values set beforehand and the built-in defaults must both
// survive the call.
TEST(ConfigurationFile, MissingFileChangesNothing) {
  TempDir dir;
  ServerSettings settings;
  settings.host_dir.assign(dir / "");
  settings.mycall.assign("F6ZZZ");
  infoserver::read_configuration(settings);
  EXPECT_EQ(settings.host_dir.view(), dir / "");
  EXPECT_EQ(settings.mycall.view(), "F6ZZZ");
  EXPECT_EQ(settings.path_dir.view(), "");
  EXPECT_EQ(settings.mail_name.view(), "MAIL.IN");
  EXPECT_EQ(settings.file_stem.view(), "INFO");
}

TEST(ConfigurationFile, FoundThroughHostDirAsAPlainPrefixInAnyCase) {
  TempDir dir;
  // The prefix "bbs" and the name TAMBERIX.CFG join without a separator, so the file sits beside a
  // would-be "bbs" directory, not inside it. Its lower-case name also checks that the lookup
  // ignores letter case.
  test_support::write_file(dir / "bbstamberix.cfg", "MAIL found.in\n");
  ServerSettings settings;
  settings.host_dir.assign(dir / "bbs");  // no separator: the prefix is used as it is
  infoserver::read_configuration(settings);
  EXPECT_EQ(settings.mail_name.view(), "FOUND.IN");
}

TEST(ConfigurationFile, DirectoryInPlaceOfTheFileChangesNothing) {
  TempDir dir;
  // The name exists but cannot be read as a file. The read must leave the default mail name in
  // place, as it does when nothing is there.
  test_support::make_directories(dir / "TAMBERIX.CFG");
  ServerSettings settings;
  settings.host_dir.assign(dir / "");
  infoserver::read_configuration(settings);
  EXPECT_EQ(settings.mail_name.view(), "MAIL.IN");
}

}  // namespace

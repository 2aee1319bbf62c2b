// lzhpack_test.cpp - the built lzhpack program end to end: arguments, exit
// statuses, which files exist after each failure, and the exact compressed bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "tests/lzhpack_fixture.h"
#include "tests/support/test_support.h"

using test_support::crlf;
using test_support::exists;
using test_support::Limit;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

using namespace lzhpack_test;

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// ---- Arguments and which files exist after each failure --------------------------------

enum class Output { absent, empty, encoded };   // encoded: "two\r\nabc", crc off

struct ArgCase {
  const char* name;
  std::vector<std::string> args;   // "in" holds "one\r\ntwo\r\nabc"; "lines" 70000 line ends
  int exit_status;
  Output output;                   // what "out" is afterwards
};

void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public ::testing::TestWithParam<ArgCase> {};

TEST_P(Arguments, ExitStatusAndOutput) {
  TempDir dir;
  write_file(dir / "in", "one\r\ntwo\r\nabc");
  write_file(dir / "lines", std::string(70000, '\n'));
  write_file(dir / "packed", compressed("abc", false));
  test_support::make_directories(dir / "adir");
  EXPECT_EQ(lzhpack(GetParam().args, dir / ""), GetParam().exit_status);
  switch (GetParam().output) {
    case Output::absent: EXPECT_FALSE(exists(dir / "out")); break;
    case Output::empty: EXPECT_EQ(read_file(dir / "out"), ""); break;
    case Output::encoded: EXPECT_EQ(read_file(dir / "out"), compressed("two\r\nabc", false)); break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lzhpack, Arguments,
    ::testing::Values(
        ArgCase{"none", {}, 1, Output::absent},
        ArgCase{"one", {"E"}, 1, Output::absent},
        ArgCase{"two", {"E", "in"}, 1, Output::absent},
        ArgCase{"empty_mode", {"", "in", "out", "1"}, 1, Output::absent},
        ArgCase{"doubled_mode", {"EE", "in", "out", "1"}, 1, Output::absent},
        ArgCase{"other_letter", {"X", "in", "out", "1"}, 1, Output::absent},
        ArgCase{"missing_input_encode", {"E", "nothing", "out", "1"}, 1, Output::absent},
        ArgCase{"missing_input_decode", {"D", "nothing", "out"}, 1, Output::absent},
        ArgCase{"directory_as_input", {"E", "adir", "out", "1"}, 1, Output::absent},
        ArgCase{"output_not_openable", {"E", "in", "adir", "1"}, 1, Output::absent},
        ArgCase{"output_in_missing_directory", {"D", "packed", "no/out"}, 1, Output::absent},
        // Encoding: the output is opened before the skip count is read.
        ArgCase{"no_skip_count", {"E", "in", "out"}, 1, Output::empty},
        ArgCase{"skip_zero", {"E", "in", "out", "0"}, 1, Output::empty},
        ArgCase{"skip_empty", {"E", "in", "out", ""}, 1, Output::empty},
        ArgCase{"skip_letters", {"E", "in", "out", "x1"}, 1, Output::empty},
        ArgCase{"skip_sign_only", {"E", "in", "out", "+"}, 1, Output::empty},
        ArgCase{"skip_two_signs", {"E", "in", "out", "+-1"}, 1, Output::empty},
        ArgCase{"skip_negative", {"E", "in", "out", "-1"}, 1, Output::empty},
        ArgCase{"skip_past_16_bits", {"E", "lines", "out", "32768"}, 1, Output::empty},
        ArgCase{"skip_that_would_wrap_to_1", {"E", "lines", "out", "65537"}, 1, Output::empty},
        ArgCase{"skip_many_digits", {"E", "in", "out", "99999999999999999999"}, 1, Output::empty},
        ArgCase{"skip_past_the_line_ends", {"E", "in", "out", "3"}, 1, Output::empty},
        ArgCase{"skip_blank_then_digits", {"e", "in", "out", " 1"}, 0, Output::encoded},
        ArgCase{"skip_tab_plus_digits", {"E", "in", "out", "\t+1"}, 0, Output::encoded},
        ArgCase{"skip_digits_then_letters", {"E", "in", "out", "1st"}, 0, Output::encoded},
        ArgCase{"skip_leading_zeros", {"E", "in", "out", "0001"}, 0, Output::encoded},
        ArgCase{"extra_arguments_ignored", {"E", "in", "out", "1", "0", "x"}, 0, Output::encoded}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lzhpack, SkipsLinesUpToTheLargestCount) {
  TempDir dir;
  write_file(dir / "lines", std::string(32767, '\n') + "text");
  EXPECT_EQ(lzhpack({"E", "lines", "out", "32767"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), compressed("text", false));
}

// ---- Exact bytes, CR LF lines, the CRC flag ------------------------------------------

TEST(Lzhpack, AbcAfterOneSkippedCrLfLine) {
  TempDir dir;
  write_file(dir / "in", crlf("S F6ABC @ F6XYZ < F6DEF $1234_F6XYZ\nabc"));
  ASSERT_EQ(lzhpack({"E", "in", "plain", "1"}, dir / ""), 0);
  ASSERT_EQ(lzhpack({"E", "in", "guarded", "1", "1"}, dir / ""), 0);
  EXPECT_EQ(hex(*read_file(dir / "plain")), "03 00 00 00 F6 FB BD E0");
  EXPECT_EQ(hex(*read_file(dir / "guarded")), "7D F6 03 00 00 00 F6 FB BD E0");
}

TEST(Lzhpack, ATextOfOnlySkippedLinesIsTheEmptyFile) {
  TempDir dir;
  write_file(dir / "in", crlf("one\ntwo\n"));
  ASSERT_EQ(lzhpack({"E", "in", "plain", "2"}, dir / ""), 0);
  ASSERT_EQ(lzhpack({"E", "in", "guarded", "2", "1"}, dir / ""), 0);
  EXPECT_EQ(hex(*read_file(dir / "plain")), "00 00 00 00 C6 00");
  EXPECT_EQ(hex(*read_file(dir / "guarded")), "F2 BC 00 00 00 00 C6 00");
  // Decoding either appends nothing; with the CRC flag the word is not even compared.
  write_file(dir / "old", "kept\r\n");
  EXPECT_EQ(lzhpack({"D", "plain", "old"}, dir / ""), 0);
  write_file(dir / "guarded", std::string("\x12\x34", 2) + *read_file(dir / "plain"));
  EXPECT_EQ(lzhpack({"D", "guarded", "old", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "old"), "kept\r\n");
}

// Only the first character of the flag counts, and only as the last argument.
TEST(Lzhpack, CrcFlagForms) {
  TempDir dir;
  const std::string text = message_text(40);
  write_file(dir / "in", crlf("header line\n") + text);
  struct Form { std::vector<std::string> flag; bool crc; };
  const Form forms[] = {{{"1"}, true},    {{"10"}, true},       {{"1x"}, true}, {{"0"}, false},
                        {{""}, false},    {{"x1"}, false},      {{" 1"}, false},
                        {{"1", "1"}, false}, {{}, false}};
  for (const Form& form : forms) {
    std::vector<std::string> args = {"E", "in", "out", "1"};
    args.insert(args.end(), form.flag.begin(), form.flag.end());
    ASSERT_EQ(lzhpack(args, dir / ""), 0);
    EXPECT_EQ(read_file(dir / "out"), compressed(text, form.crc)) << args.size() << " arguments";
  }
  // Decoding: four arguments, the fourth beginning with "1".
  write_file(dir / "guarded", compressed(text, true));
  for (const char* flag : {"1", "1crc"}) {
    test_support::remove_path(dir / "out");
    EXPECT_EQ(lzhpack({"d", "guarded", "out", flag}, dir / ""), 0);
    EXPECT_EQ(read_file(dir / "out"), text);
  }
  // With a fifth argument the flag is off, and the CRC word is misread as the length.
  EXPECT_EQ(lzhpack({"D", "guarded", "out", "1", "x"}, dir / ""), 1);
  EXPECT_EQ(read_file(dir / "out"), text);
}

// ---- LZHPACK_THREADS --------------------------------------------------------------------

// Every accepted count writes the same bytes; anything else ends the run before any
// file is opened (the output is not even created). D ignores the setting.
TEST(Lzhpack, ThreadSetting) {
  TempDir dir;
  const std::string text = message_text(30000);  // several of the match finder's blocks
  write_file(dir / "in", "header line\r\n" + text);
  write_file(dir / "packed", compressed("abc", true));
  struct Case { const char* value; int exit_status; };
  const Case cases[] = {{nullptr, 0}, {"1", 0}, {"8", 0}, {"64", 0}, {"0", 1}, {"65", 1},
                        {"x", 1},     {"", 1},  {"-2", 1}, {" 2", 1}, {"2x", 1}};
  std::string expanded;
  for (const Case& c : cases) {
    // Windows keeps no empty value: setting one removes the variable.
    if (test_support::HOST_IS_WINDOWS && c.value != nullptr && *c.value == '\0') continue;
    const std::string name = c.value ? std::string("\"") + c.value + "\"" : "unset";
    ScopedEnv env("LZHPACK_THREADS", c.value);
    test_support::remove_path(dir / "out");
    EXPECT_EQ(lzhpack({"E", "in", "out", "1", "1"}, dir / ""), c.exit_status) << name;
    if (c.exit_status == 0) {
      EXPECT_EQ(read_file(dir / "out"), compressed(text, true)) << name;
    } else {
      EXPECT_FALSE(exists(dir / "out")) << name;
    }
    EXPECT_EQ(lzhpack({"D", "packed", "expanded", "1"}, dir / ""), 0) << name;
    expanded += expanded.empty() ? "abc" : "\r\nabc";   // each text on a line of its own
  }
  EXPECT_EQ(read_file(dir / "expanded"), expanded);
}

// ---- Round trips through the program ---------------------------------------------------

TEST(Lzhpack, RoundTripsAfterSkippedLines) {
  TempDir dir;
  const std::string head = crlf("S F6ABC @ F6XYZ < F6DEF $1234_F6XYZ\nSubject\n");
  const std::string texts[] = {message_text(3000), random_bytes(100000, 3),
                               std::string(1000, ' ') + "x", crlf("\n\n\n")};
  for (const std::string& text : texts) {
    write_file(dir / "in", head + text);
    for (bool crc : {false, true}) {
      std::vector<std::string> flag = crc ? std::vector<std::string>{"1"} : std::vector<std::string>{};
      std::vector<std::string> encode = {"E", "in", "packed", "2"}, decode = {"D", "packed", "out"};
      encode.insert(encode.end(), flag.begin(), flag.end());
      decode.insert(decode.end(), flag.begin(), flag.end());
      test_support::remove_path(dir / "out");
      ASSERT_EQ(lzhpack(encode, dir / ""), 0);
      EXPECT_EQ(read_file(dir / "packed"), compressed(text, crc));
      ASSERT_EQ(lzhpack(decode, dir / ""), 0);
      EXPECT_EQ(read_file(dir / "out"), text) << text.size() << " bytes, crc " << crc;
    }
  }
}

// ---- The encoder that LZHPACK_ENCODER chooses -----------------------------------------

TEST(Lzhpack, EncoderFromTheEnvironment) {
  TempDir dir;
  const std::string text = message_text(200);
  write_file(dir / "in", "header\r\n" + text);
  struct Case { const char* value; int exit_status; std::optional<lzh::Encoder> encoder; };
  const Case cases[] = {
      {"Small", 1, std::nullopt},       {"small ", 1, std::nullopt},         {"fast", 1, std::nullopt},
      {nullptr, 0, lzh::Encoder::exact}, {"", 0, lzh::Encoder::exact},        {"exact", 0, lzh::Encoder::exact},
      {"small", 0, lzh::Encoder::small},
  };
  for (const Case& c : cases) {
    const std::string name = c.value != nullptr ? std::string("\"") + c.value + "\"" : "unset";
    test_support::remove_path(dir / "packed");
    test_support::remove_path(dir / "out");
    ScopedEnv variable("LZHPACK_ENCODER", c.value);
    EXPECT_EQ(lzhpack({"E", "in", "packed", "1", "1"}, dir / ""), c.exit_status) << name;
    if (!c.encoder) {
      EXPECT_FALSE(exists(dir / "packed")) << name;  // refused before any file is opened
      continue;
    }
    EXPECT_EQ(read_file(dir / "packed"), compressed(text, true, *c.encoder)) << name;
    ASSERT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / ""), 0) << name;
    EXPECT_EQ(read_file(dir / "out"), text) << name;
  }
  // Decoding (here the small encoder's file) does not look at the variable.
  ScopedEnv wrong("LZHPACK_ENCODER", "fast");
  test_support::remove_path(dir / "out");
  EXPECT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), text);
}

// The small encoder's file is smaller on text; where its parse loses (a long run), it
// reads the input file again and writes the exact encoder's file over its own.
TEST(Lzhpack, SmallEncoderFiles) {
  TempDir dir;
  ScopedEnv variable("LZHPACK_ENCODER", "small");
  const std::string texts[] = {message_text(2000), std::string(5000, 'a'), random_bytes(30000, 5)};
  for (const std::string& text : texts) {
    write_file(dir / "in", "header\r\n" + text);
    ASSERT_EQ(lzhpack({"E", "in", "packed", "1"}, dir / ""), 0);
    const std::optional<std::string> packed = read_file(dir / "packed");
    ASSERT_TRUE(packed);
    EXPECT_EQ(*packed, compressed(text, false, lzh::Encoder::small));
    EXPECT_LE(packed->size(), compressed(text, false).size());
    test_support::remove_path(dir / "out");
    ASSERT_EQ(lzhpack({"D", "packed", "out"}, dir / ""), 0);
    EXPECT_EQ(read_file(dir / "out"), text);
  }
  EXPECT_EQ(compressed(texts[1], false, lzh::Encoder::small), compressed(texts[1], false));
}

TEST(Lzhpack, DecodingAppendsAfterExistingContent) {
  TempDir dir;
  const std::string text = message_text(50);
  write_file(dir / "packed", compressed(text, true));
  write_file(dir / "out", "earlier message\r\n/EX\r\n");
  ASSERT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / ""), 0);
  ASSERT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), "earlier message\r\n/EX\r\n" + text + text);
}

// ---- The expanded text begins a line, and is not hidden behind an end mark ------------

struct EndCase {
  const char* name;
  std::optional<std::string> before;   // the output's bytes; nullopt: absent
  std::string after_prefix;            // what stands before the text afterwards
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class OutputEnd : public ::testing::TestWithParam<EndCase> {};

// A line end is added only where the output's text lacks one, and a last Ctrl-Z is
// written over; a text of no bytes changes nothing at all.
TEST_P(OutputEnd, TextBeginsALineAndIsNotHidden) {
  TempDir dir;
  const EndCase& c = GetParam();
  const std::string text = "SP F1ABC <F6ZZZ\r\nhello\r\n/EX\r\n";
  write_file(dir / "packed", compressed(text, true));
  write_file(dir / "nothing", compressed("", true));
  if (c.before) write_file(dir / "out", *c.before);
  ASSERT_EQ(lzhpack({"D", "nothing", "out", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), c.before.value_or(""));
  ASSERT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), c.after_prefix + text);
}

INSTANTIATE_TEST_SUITE_P(
    Lzhpack, OutputEnd,
    ::testing::Values(EndCase{"absent", std::nullopt, ""}, EndCase{"empty", "", ""},
                      EndCase{"ending_in_crlf", "a\r\n/EX\r\n", "a\r\n/EX\r\n"},
                      EndCase{"ending_in_lf", "a\n/EX\n", "a\n/EX\n"},
                      EndCase{"without_line_end", "a\r\n/EX", "a\r\n/EX\r\n"},
                      EndCase{"ending_in_cr", "a\r\n/EX\r", "a\r\n/EX\r\r\n"},
                      EndCase{"end_mark_after_line_end", "a\r\n/EX\r\n\x1a", "a\r\n/EX\r\n"},
                      EndCase{"end_mark_after_no_line_end", "a\r\n/EX\x1a", "a\r\n/EX\r\n"},
                      EndCase{"only_an_end_mark", "\x1a", ""},
                      EndCase{"end_mark_inside_only", "a\x1a\r\n", "a\x1a\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The man page's example: a mail import file a DOS editor left ending in "/EX" and a
// Ctrl-Z, with no line end.
TEST(Lzhpack, ManPageExampleIntoAFileEndingInAnEndMark) {
  TempDir dir;
  const std::string text = message_text(40);
  write_file(dir / "12345.LZH", compressed(text, true));
  write_file(dir / "MAIL.IN", "SP F6ZZZ <F1ABC\r\nRe: hello\r\n73\r\n/EX\x1a");
  ASSERT_EQ(lzhpack({"D", "12345.LZH", "MAIL.IN", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "MAIL.IN"), "SP F6ZZZ <F1ABC\r\nRe: hello\r\n73\r\n/EX\r\n" + text);
}

TEST(Lzhpack, NamesResolveIgnoringLetterCaseAndBackslashes) {
  TempDir dir;
  test_support::make_directories(dir / "spool");
  write_file(dir / "spool/msg.txt", "line\nabc");
  write_file(dir / "spool/out.txt", "old ");
  ASSERT_EQ(lzhpack({"E", "SPOOL\\MSG.TXT", "spool\\Packed", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "spool/Packed"), compressed("abc", false));
  ASSERT_EQ(lzhpack({"D", "Spool\\PACKED", "SPOOL\\OUT.TXT"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "spool/out.txt"), "old \r\nabc");
}

// A created output lets nobody read more than its input did; the umask still applies.
TEST(Lzhpack, CreatedOutputsTakeTheirInputsPermissions) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "Windows files keep no permission bits";
  const test_support::ScopedUmask usual_umask(022);
  TempDir dir;
  write_file(dir / "text", "line\n" + message_text(20));
  struct Case { unsigned input, created; };
  const Case cases[] = {{0600, 0600}, {0640, 0640}, {0666, 0644}, {0400, 0400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.input));
    test_support::remove_path(dir / "packed");
    test_support::remove_path(dir / "out");
    test_support::set_permissions(dir / "text", c.input);
    ASSERT_EQ(lzhpack({"E", "text", "packed", "1"}, dir / ""), 0);
    EXPECT_EQ(test_support::permissions(dir / "packed"), c.created);
    test_support::set_permissions(dir / "packed", c.input);
    ASSERT_EQ(lzhpack({"D", "packed", "out"}, dir / ""), 0);
    EXPECT_EQ(test_support::permissions(dir / "out"), c.created);
  }
  // Outputs that exist keep the bits they have.
  test_support::set_permissions(dir / "text", 0600);
  test_support::set_permissions(dir / "packed", 0600);
  test_support::set_permissions(dir / "out", 0644);
  ASSERT_EQ(lzhpack({"E", "text", "packed", "1"}, dir / ""), 0);
  ASSERT_EQ(lzhpack({"D", "packed", "out"}, dir / ""), 0);
  EXPECT_EQ(test_support::permissions(dir / "packed"), 0600u);
  EXPECT_EQ(test_support::permissions(dir / "out"), 0644u);
}

TEST(Lzhpack, AnOutputThatIsTheInputIsRefusedAndLeftWhole) {
  TempDir dir;
  write_file(dir / "msg", "line\nabc");
  write_file(dir / "packed", compressed("abc", true));
  EXPECT_EQ(lzhpack({"E", "msg", "MSG", "1"}, dir / ""), 1);
  EXPECT_EQ(lzhpack({"D", "packed", "./Packed", "1"}, dir / ""), 1);
  EXPECT_EQ(read_file(dir / "msg"), "line\nabc");
  EXPECT_EQ(read_file(dir / "packed"), compressed("abc", true));
}

// ---- A failed check puts the output back ----------------------------------------------

struct Damage {
  const char* name;
  bool crc_mode;
  std::string (*damage)(const std::string& file);
};

std::string flip_crc_word(const std::string& f) {
  std::string out = f;
  out[0] = static_cast<char>(out[0] ^ 1);
  return out;
}
std::string append_byte(const std::string& f) { return f + '\x55'; }
std::string keep_one_byte(const std::string& f) { return f.substr(0, 1); }
std::string leave_empty(const std::string&) { return ""; }
std::string cut_in_length_field(const std::string& f) { return f.substr(0, 2); }
std::string cut_in_code(const std::string& f) { return f.substr(0, f.size() / 2); }
std::string cut_last_byte(const std::string& f) { return f.substr(0, f.size() - 1); }
std::string as_if_without_crc(const std::string& f) { return f; }

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class FailedCheck : public ::testing::TestWithParam<Damage> {};

TEST_P(FailedCheck, LeavesTheOutputAsItWas) {
  TempDir dir;
  const Damage& d = GetParam();
  // "as_if_without_crc" reads a file written with the CRC word without the flag.
  const bool written_with_crc = d.crc_mode || d.damage == as_if_without_crc;
  write_file(dir / "packed", d.damage(compressed(message_text(200), written_with_crc)));
  std::vector<std::string> args = {"D", "packed", "out"};
  if (d.crc_mode) args.push_back("1");

  EXPECT_EQ(lzhpack(args, dir / ""), 1);
  EXPECT_FALSE(exists(dir / "out")) << "a file this run created is removed";

  const std::string before = "an earlier message\r\n/EX\r\n";
  write_file(dir / "out", before);
  EXPECT_EQ(lzhpack(args, dir / ""), 1);
  EXPECT_EQ(read_file(dir / "out"), before) << "what the file held is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Lzhpack, FailedCheck,
    ::testing::Values(Damage{"crc_mismatch", true, flip_crc_word},
                      Damage{"byte_after_the_code", true, append_byte},
                      Damage{"crc_word_too_short", true, keep_one_byte},
                      Damage{"crc_file_read_without_crc", false, as_if_without_crc},
                      Damage{"empty", false, leave_empty},
                      Damage{"empty_crc", true, leave_empty},
                      Damage{"inside_the_length_field", false, cut_in_length_field},
                      Damage{"inside_the_length_field_crc", true, cut_in_length_field},
                      Damage{"inside_the_code", false, cut_in_code},
                      Damage{"inside_the_code_crc", true, cut_in_code},
                      Damage{"by_its_last_byte", false, cut_last_byte},
                      Damage{"by_its_last_byte_crc", true, cut_last_byte}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the CRC word nothing is checked: a byte after the code is only read ahead.
TEST(Lzhpack, AByteAfterTheCodeIsNotDamage) {
  TempDir dir;
  const std::string text = message_text(20);
  write_file(dir / "packed", compressed(text, false) + '\x55');
  EXPECT_EQ(lzhpack({"D", "packed", "out"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "out"), text);
}

// A text of 2^32 bytes or more cannot be described by the length field. The input is a
// sparse file, so this costs no disk and must not be read.
TEST(Lzhpack, TextTooLongForTheLengthField) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a sparse file";
  TempDir dir;
  write_file(dir / "huge", "line\n");
  std::string why_not;
  if (!test_support::resize_file(dir / "huge", (std::uint64_t{1} << 32) + 5, &why_not))
    GTEST_SKIP() << "cannot make a sparse file here: " << why_not;
  EXPECT_EQ(lzhpack({"E", "huge", "out", "1"}, dir / ""), 1);   // exactly 2^32 bytes of text
  EXPECT_EQ(read_file(dir / "out"), "");
  EXPECT_EQ(lzhpack({"E", "huge", "out", "1", "1"}, dir / ""), 1);
  EXPECT_EQ(read_file(dir / "out"), "");
}

}  // namespace

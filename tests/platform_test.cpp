// platform_test.cpp - the DOS file conventions: text mode, paths, letter case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/dos_file.h"
#include "platform/text_file.h"
#include "tests/support/test_support.h"

using platform::DosPath;
using platform::HostPath;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

// Reads the whole stream as lines of at most `max_chars` characters.
std::vector<std::string> read_lines(platform::ByteInput& input, std::size_t max_chars) {
  platform::TextReader reader(input);
  std::vector<std::string> lines;
  // One char more than the limit handed to read_line. Each string is built from the returned
  // count, not up to a terminator, so a NUL inside a line survives into the comparison. A count of
  // 0 ends the loop.
  std::vector<char> buf(max_chars + 1);
  while (std::size_t n = reader.read_line(buf.data(), max_chars)) lines.emplace_back(buf.data(), n);
  // The loop stops on a count of 0 whatever the cause, so the error flag is asked for separately.
  // A fatal ASSERT cannot stand here: gtest allows it only in functions that return void.
  EXPECT_FALSE(reader.read_error());
  return lines;
}

// One row feeds both TEST_P bodies, from memory and from disk, with the same expected lines.
struct TextCase {
  const char* name;
  // A std::string, so that a row can give an explicit length and hold a NUL in the middle.
  std::string bytes;
  // Limit of one piece, counted after translation: with 4, "abc\r\n" comes back whole as the four
  // characters "abc\n".
  std::size_t max_chars;
  std::vector<std::string> lines;
};

// Keeps ctest's listing readable: the cases hold raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextRead : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRead, TranslatesAndCutsLines) {
  platform::ByteInput memory = platform::ByteInput::memory(GetParam().bytes);
  EXPECT_EQ(read_lines(memory, GetParam().max_chars), GetParam().lines);
}

// The same bytes on disk read the same.
TEST_P(TextRead, FileReadsLikeMemory) {
  TempDir dir;
  write_file(dir / "t.txt", GetParam().bytes);
  platform::ByteInput file(platform::open_file(DosPath(dir / "t.txt"), "r"));
  ASSERT_TRUE(file.is_open());
  EXPECT_EQ(read_lines(file, GetParam().max_chars), GetParam().lines);
  EXPECT_TRUE(file.close());
}

// A CR is dropped only in front of an LF: in "b\r\r\n" the first CR stays and the second goes with
// the LF. Ctrl-Z (0x1A) ends the input, so "x\r\x1A\n" gives "x\r" and the LF behind it is never
// seen. With a limit of 3, "abcdefg\r\n" comes in the pieces "abc", "def" and "g\n". The row names
// become test names, which gtest restricts to letters, digits and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRead,
    ::testing::Values(
        TextCase{"crlf_and_lf", "one\r\ntwo\nthree", 80, {"one\n", "two\n", "three"}},
        TextCase{"lone_cr_kept", "a\rb\r\r\nc\r", 80, {"a\rb\r\n", "c\r"}},
        TextCase{"ctrl_z_ends_file", "one\r\ntw\x1Ao\r\nlost\r\n", 80, {"one\n", "tw"}},
        TextCase{"ctrl_z_after_cr", "x\r\x1A\n", 80, {"x\r"}},
        TextCase{"pieces_of_a_long_line", "abcdefg\r\nhi\r\n", 3, {"abc", "def", "g\n", "hi\n"}},
        // The newline counts among the characters: a CR LF that completes a piece is one.
        TextCase{"piece_ends_at_newline", "abc\r\nd", 4, {"abc\n", "d"}},
        TextCase{"cr_at_piece_limit", "ab\rc\r\n", 3, {"ab\r", "c\n"}},
        TextCase{"eight_bit_and_nul", std::string("\xE9\x80\0z\r\n", 6), 80,
                 {std::string("\xE9\x80\0z\n", 5)}},
        TextCase{"empty_file", "", 80, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextWrite, EveryNewlineBecomesCrLf) {
  platform::ByteOutput memory = platform::ByteOutput::memory();
  platform::TextWriter writer(memory);
  writer.write("S line\n");
  // The length is given because the third byte is a NUL, where a plain literal would end.
  writer.write(std::string("\r\xFF\0", 3));
  writer.write("\n\n");
  writer.write_binary("\n\x1A");
  EXPECT_TRUE(writer.sync());
  // The 17 bytes are 8 for the first line with its CR LF, 3 passed through as they are, 4 for the
  // two newlines, and 2 from write_binary, whose LF gets no CR.
  EXPECT_EQ(memory.bytes(), std::string("S line\r\n\r\xFF\0\r\n\r\n\n\x1A", 17));
}

TEST(TextWrite, AppendGoesAfterExistingContent) {
  TempDir dir;
  write_file(dir / "mail.in", "old\r\n");
  platform::ByteOutput file(platform::open_file(DosPath(dir / "mail.in"), "a"));
  platform::TextWriter writer(file);
  writer.write("new\n");
  EXPECT_TRUE(writer.sync());
  EXPECT_TRUE(file.close());
  // The old CR LF must not be doubled: translation applies to what is written now, not to what the
  // file already holds.
  EXPECT_EQ(read_file(dir / "mail.in"), "old\r\nnew\r\n");
}

// The output is default-constructed, with no file behind it. The failed write is looked for
// afterwards, through ok() and sync().
TEST(TextWrite, WriteToUnopenedFileFails) {
  platform::ByteOutput file;
  platform::TextWriter writer(file);
  writer.write("x");
  EXPECT_FALSE(writer.ok());
  EXPECT_FALSE(writer.sync());
}

TEST(Paths, BackslashesAndLetterCaseOfEveryComponent) {
  // Expected host paths use the host's separator, while the DOS paths below mix both kinds.
  const std::string sep = test_support::HOST_IS_WINDOWS ? "\\" : "/";
  TempDir dir;
  const std::string info = test_support::join(dir / "bbs", "info");
  test_support::make_directories(info);
  write_file(test_support::join(info, "info.007"), "x");
  std::string root = dir.path();
  std::string on_disk = root + sep + "bbs" + sep + "info" + sep + "info.007";
  // The directories are matched without regard to case as well as the file name, and the result
  // carries the spelling on disk, not the one asked for.
  EXPECT_EQ(platform::host_path(DosPath(root + "\\BBS\\INFO\\INFO.007")), HostPath(on_disk));
  EXPECT_EQ(platform::host_path(DosPath(root + "/Bbs\\info/Info.007")), HostPath(on_disk));
  // file_size takes a DosPath too, so it must find the file by the same lookup. The 1 is the
  // single byte "x" written above.
  EXPECT_EQ(platform::file_size(DosPath(root + "/BBS/INFO/INFO.007")), 1u);
  // A drive letter is kept as written (on POSIX it is an ordinary name).
  EXPECT_EQ(platform::host_path(DosPath("C:\\BBS")), HostPath("C:" + sep + "BBS"));
}

TEST(Paths, SeveralMatchesTakeTheFirstByByteOrder) {
  if (test_support::HOST_IS_WINDOWS)
    GTEST_SKIP() << "Windows cannot hold two names that differ only in letter case";
  TempDir dir;
  // The two files are created in the reverse of the expected order, so creation order cannot
  // produce the right answer by chance. 'M' (0x4D) sorts before 'm' (0x6D), which makes "Mail.in"
  // the first match for "MAIL.IN".
  write_file(dir / "mail.IN", "b");
  write_file(dir / "Mail.in", "a");
  EXPECT_EQ(platform::host_path(DosPath(dir / "MAIL.IN")), HostPath(dir / "Mail.in"));
  // An exact match wins over the order.
  EXPECT_EQ(platform::host_path(DosPath(dir / "mail.IN")), HostPath(dir / "mail.IN"));
}

TEST(Paths, NewFileGetsTheNameAsWrittenInTheDirectoryOnDisk) {
  TempDir dir;
  test_support::make_directories(dir / "spool");
  // Two rules meet in one path: "SPOOL" must resolve to the existing "spool", while "New.Msg"
  // matches nothing and keeps its letters.
  platform::File f = platform::open_file(DosPath(dir / "SPOOL\\New.Msg"), "w");
  ASSERT_TRUE(f.is_open());
  EXPECT_TRUE(f.close());
  // Comparing the whole listing also shows that no second file appeared under another spelling.
  EXPECT_EQ(test_support::list_dir(dir / "spool"), std::vector<std::string>{"New.Msg"});
  // A missing directory is not created.
  EXPECT_FALSE(platform::open_file(DosPath(dir / "nodir/x"), "w").is_open());
}

TEST(Files, OpenRefusesDirectoriesAndMissingFiles) {
  TempDir dir;
  test_support::make_directories(dir / "sub");
  // Asked for as "SUB", so the lookup finds "sub" first and the refusal is due to its being a
  // directory, not to a name that fails to match.
  EXPECT_FALSE(platform::open_file(DosPath(dir / "SUB"), "r").is_open());
  EXPECT_FALSE(platform::open_file(DosPath(dir / "missing"), "r").is_open());
  // A directory and a missing file both give nullopt; the caller cannot tell them apart by this
  // result.
  EXPECT_EQ(platform::file_size(DosPath(dir / "sub")), std::nullopt);
  EXPECT_EQ(platform::file_size(DosPath(dir / "missing")), std::nullopt);
}

TEST(Files, CutSyncAndRemove) {
  TempDir dir;
  write_file(dir / "f", "abcdef");
  // Opened as "F" while the disk holds "f": the steps below act on the existing file, which is why
  // "f" is read back as "ab".
  platform::File f = platform::open_file(DosPath(dir / "F"), "a");
  ASSERT_TRUE(f.is_open());
  // The size is the length to keep, not the number of bytes to drop: 2 leaves "ab" of "abcdef".
  EXPECT_TRUE(platform::truncate_stream(f.get(), 2));
  EXPECT_TRUE(platform::flush_to_disk(f.get()));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(read_file(dir / "f"), "ab");
  EXPECT_TRUE(platform::flush_directory_of(DosPath(dir / "F")));
  EXPECT_TRUE(platform::remove_host_file(HostPath(dir / "f")));
  // The second removal must report failure, since the name is already gone.
  EXPECT_FALSE(platform::remove_host_file(HostPath(dir / "f")));
}

// A file of more than 2 GiB (sparse here) is measured, opened and cut back like any
// other, on a 32-bit host too: the take-backs measure and cut the files they append to.
TEST(Files, PastTwoGiBMeasuredOpenedAndCutBack) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a sparse file";
  TempDir dir;
  write_file(dir / "big", "x");
  // The operand is widened before the shift, as 3 << 30 does not fit a 32-bit int. The result,
  // 3221225472, lies above the signed 32-bit limit of 2147483647.
  constexpr std::uint64_t three_gib = std::uint64_t{3} << 30;
  std::string why_not;
  // A file system that cannot make the file leads to a skip with its reason, not to a failure.
  if (!test_support::resize_file(dir / "big", three_gib + 1, &why_not))
    GTEST_SKIP() << "cannot make a sparse file here: " << why_not;
  // One byte more than the size cut to below, so that the cut has to change the size and cannot
  // pass by doing nothing.
  EXPECT_EQ(platform::file_size(DosPath(dir / "big")), three_gib + 1);
  platform::File f = platform::open_file(DosPath(dir / "big"), "a");
  ASSERT_TRUE(f.is_open());
  EXPECT_TRUE(platform::truncate_stream(f.get(), three_gib));
  EXPECT_TRUE(f.close());
  EXPECT_EQ(platform::file_size(DosPath(dir / "big")), three_gib);
}

}  // namespace

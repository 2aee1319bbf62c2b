// lzhpack_file_stream_test.cpp - the block-buffered file streams, and the command line in
// process where a child process cannot provoke the case (no codec storage).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "lzhpack/cli.h"
#include "lzhpack/file_stream.h"
#include "platform/dos_file.h"
#include "tests/support/test_support.h"

using lzhpack::BLOCK_SIZE;
using lzhpack::FileSink;
using lzhpack::FileSource;
using platform::DosPath;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

std::string read_rest(FileSource& source, std::size_t piece) {
  std::string out;
  std::vector<std::uint8_t> buf(piece);
  while (std::size_t n = source.read(buf.data(), buf.size())) out.append(buf.begin(), buf.begin() + n);
  return out;
}

const std::uint8_t* bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Lines that straddle the buffer's edge: a skip must count every byte and leave the
// rest readable, whatever the size of the reads that follow.
TEST(FileSource, SkipsLinesAcrossBlocksAndReadsOnFromThere) {
  TempDir dir;
  const std::string first(BLOCK_SIZE + 10, 'a');
  const std::string second(BLOCK_SIZE - 12, 'b');
  const std::string rest = "tail\r\n" + std::string(3 * BLOCK_SIZE, 'c');
  write_file(dir / "in", first + "\r\n" + second + "\n" + rest);
  for (std::size_t piece : {std::size_t{1}, std::size_t{100}, BLOCK_SIZE, 2 * BLOCK_SIZE + 1}) {
    FileSource source(platform::open_file(DosPath(dir / "in"), "r"));
    ASSERT_TRUE(source.is_open());
    EXPECT_EQ(source.skip_lines(2), first.size() + 2 + second.size() + 1);
    EXPECT_EQ(source.length(), first.size() + second.size() + 3 + rest.size());
    EXPECT_EQ(read_rest(source, piece), rest) << "reads of " << piece;
  }
}

TEST(FileSource, SkipFailsWhenTheInputHasFewerLineEnds) {
  TempDir dir;
  write_file(dir / "in", "one\ntwo\nno end");
  FileSource source(platform::open_file(DosPath(dir / "in"), "r"));
  EXPECT_EQ(source.skip_lines(3), std::nullopt);
  FileSource again(platform::open_file(DosPath(dir / "in"), "r"));
  EXPECT_EQ(again.skip_lines(2), 8u);
}

// The length of a text past 4 GiB (a sparse file) is told exactly, and reading goes on
// where it was, on a 32-bit host too (the seek to the end and back is 64-bit).
TEST(FileSource, LengthPastFourGiBAndReadingGoesOn) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a sparse file";
  TempDir dir;
  write_file(dir / "huge", "line\nrest");
  const std::uint64_t size = (std::uint64_t{5} << 30) + 3;
  std::string why_not;
  if (!test_support::resize_file(dir / "huge", size, &why_not))
    GTEST_SKIP() << "cannot make a sparse file here: " << why_not;
  FileSource source(platform::open_file(DosPath(dir / "huge"), "r"));
  ASSERT_TRUE(source.is_open());
  EXPECT_EQ(source.skip_lines(1), 5u);
  EXPECT_EQ(source.length(), size);
  std::uint8_t next[6] = {};
  ASSERT_EQ(source.read(next, sizeof next), sizeof next);
  EXPECT_EQ(std::string(next, next + sizeof next), std::string("rest\0\0", 6));
}

// The small encoder reads a text twice: a restart goes back to the end of the skipped
// lines, counts from there, and still stops at the length taken, though the file grew.
TEST(FileSource, RestartGoesBackToWhereTheTextBegins) {
  TempDir dir;
  const std::string text = "text\r\n" + std::string(2 * BLOCK_SIZE + 3, 't');
  write_file(dir / "in", "skipped\n" + text);
  FileSource source(platform::open_file(DosPath(dir / "in"), "r"));
  ASSERT_TRUE(source.skip_lines(1));
  ASSERT_TRUE(source.length());
  {
    FileSink more(platform::open_host_file(platform::HostPath(dir / "in"), "a"));
    ASSERT_TRUE(more.write(bytes("later"), 5));
  }
  for (std::size_t piece : {std::size_t{7}, 3 * BLOCK_SIZE}) {
    EXPECT_EQ(read_rest(source, piece), text) << "reads of " << piece;
    EXPECT_EQ(source.position(), 8 + text.size());
    ASSERT_TRUE(source.restart());
    EXPECT_EQ(source.position(), 8u);
  }
}

// A restart empties the file; then it is written as if new.
TEST(FileSink, RestartEmptiesTheFile) {
  TempDir dir;
  {
    FileSink sink(platform::open_file(DosPath(dir / "out"), "w"));
    ASSERT_TRUE(sink.write(bytes("first try"), 9));
    ASSERT_TRUE(sink.restart());
    ASSERT_TRUE(sink.write(bytes("CRsecond"), 8));
    ASSERT_TRUE(sink.rewrite_start(bytes("ok"), 2));
    EXPECT_TRUE(sink.close());
  }
  EXPECT_EQ(read_file(dir / "out"), "oksecond");
}

TEST(FileSink, KeepsOrderOverSmallAndLargeWritesAndRewritesItsStart) {
  TempDir dir;
  std::string expected;
  {
    FileSink sink(platform::open_file(DosPath(dir / "out"), "w"));
    ASSERT_TRUE(sink.is_open());
    for (std::size_t size : {std::size_t{2}, BLOCK_SIZE - 1, std::size_t{5}, 2 * BLOCK_SIZE, std::size_t{7}}) {
      std::string piece(size, static_cast<char>('a' + expected.size() % 26));
      ASSERT_TRUE(sink.write(bytes(piece), piece.size()));
      expected += piece;
    }
    ASSERT_TRUE(sink.rewrite_start(bytes("XY"), 2));
    ASSERT_TRUE(sink.write(bytes("end"), 3));
    EXPECT_TRUE(sink.close());
  }
  expected.replace(0, 2, "XY");
  EXPECT_EQ(read_file(dir / "out"), expected + "end");
}

TEST(FileSink, AFailedWriteIsRememberedUntilClose) {
  if (!test_support::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  FileSink sink(platform::open_file(DosPath("/dev/full"), "w"));
  ASSERT_TRUE(sink.is_open());
  EXPECT_TRUE(sink.write(bytes("abc"), 3));   // buffered: the failure shows at the flush
  EXPECT_FALSE(sink.close());
}

// ---- The command line in process ----------------------------------------------------

lzh::SessionPtr no_storage() { return nullptr; }

TEST(CommandLine, NoCodecStorageFailsBeforeTheOutputIsOpened) {
  TempDir dir;
  write_file(dir / "in", "line\nabc");
  const std::string in = dir / "in", out = dir / "out";
  for (std::vector<std::string_view> args : {std::vector<std::string_view>{"E", in, out, "1"},
                                             std::vector<std::string_view>{"d", in, out}}) {
    EXPECT_EQ(lzhpack::run(args, no_storage), lzhpack::EXIT_FAILED) << args[0];
    EXPECT_FALSE(test_support::exists(out)) << args[0];
  }
  // The same command lines with storage succeed (the codec itself is tested elsewhere).
  EXPECT_EQ(lzhpack::run(std::vector<std::string_view>{"E", in, out, "1"}), lzhpack::EXIT_DONE);
}

}  // namespace

// lzh_crc16_test.cpp - the CRC-16 table and the folding rules of the byte operations.
#include <gtest/gtest.h>

#include <array>

#include "byte_buffers.h"
#include "crc16.h"
#include "tests/lzh_test_streams.h"

namespace {

using lzh::BufferedSink;
using lzh::BufferedSource;
using lzh::END_OF_STREAM;

// Checks the checksum alone, then the put and get operations that fold each byte into it while
// passing it through a buffered sink or source. The caller owns the running CRC, starts it at 0
// and hands it to each call. From 0, one byte gives simply its table entry, which the later tests
// use as the expected value.
TEST(Crc16, TableAndCheckValues) {
  static_assert(lzh::crc_table[0] == 0 && lzh::crc_table[1] == 0x1021 && lzh::crc_table[255] == 0x1EF0);
  struct Case { std::string input; std::uint16_t crc; };
  for (const Case& c : {Case{"123456789", 0x31C3}, Case{std::string(4, '\0'), 0}}) {
    std::uint16_t crc = 0;
    for (char ch : c.input) lzh::crc_fold(crc, static_cast<std::uint8_t>(ch));
    EXPECT_EQ(crc, c.crc) << c.input.size();
  }
}

TEST(Crc16, PutcWritesAndFoldsTheLowByteOnly) {
  std::vector<std::uint8_t> out;
  lzh::VectorSink sink(out);
  std::array<std::uint8_t, 16> buffer{};
  BufferedSink buffered(sink, buffer);
  std::uint16_t crc = 0;
  // 0x1FF is cut to 0xFF, and the return value is the byte written, not the argument.
  EXPECT_EQ(lzh::crc_putc(crc, 0x1FF, buffered), 255);
  // The byte waits in the 16-byte buffer until the flush; before it, out would still be empty.
  ASSERT_TRUE(buffered.flush());
  EXPECT_EQ(out, std::vector<std::uint8_t>{0xFF});
  std::uint16_t expected = 0;
  lzh::crc_fold(expected, 0xFF);
  EXPECT_EQ(crc, expected);
}

TEST(Crc16, RefusedWriteIsStillFolded) {
  lzh_test::RefusingSink sink;
  std::array<std::uint8_t, 1> buffer{};  // every byte goes straight to the sink
  BufferedSink buffered(sink, buffer);
  std::uint16_t crc = 0;
  EXPECT_EQ(lzh::crc_putc(crc, 0x31, buffered), END_OF_STREAM);
  // The CRC counts bytes handed over, not bytes stored, so after a refusal it no longer describes
  // the output.
  EXPECT_EQ(crc, lzh::crc_table[0x31]);
  EXPECT_EQ(lzh::crc_putc(crc, 0x32, buffered), END_OF_STREAM);  // stays refused
}

TEST(Crc16, GetcFoldsBytesButNotTheEnd) {
  const std::vector<std::uint8_t> data{0x12};
  lzh::SpanSource source(data);
  std::array<std::uint8_t, 16> buffer{};
  BufferedSource buffered(source, buffer);
  std::uint16_t crc = 0;
  EXPECT_EQ(lzh::crc_getc(crc, buffered), 0x12);
  const std::uint16_t after_byte = crc;
  EXPECT_EQ(after_byte, lzh::crc_table[0x12]);
  // The end mark is not a byte: folding it would change the CRC with each further read, so the end
  // is read twice here.
  EXPECT_EQ(lzh::crc_getc(crc, buffered), END_OF_STREAM);
  EXPECT_EQ(lzh::crc_getc(crc, buffered), END_OF_STREAM);
  EXPECT_EQ(crc, after_byte);
}

}  // namespace

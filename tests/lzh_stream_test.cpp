// lzh_stream_test.cpp - whole compressed files: exact bytes, round trips, the CRC
// word, cut-short files, failing sinks, and agreement with the plain transcription.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "memory_streams.h"
#include "tests/lzh_reference.h"
#include "tests/lzh_test_streams.h"
#include "tests/lzh_test_texts.h"
#include "tests/support/test_support.h"

namespace {

using lzh::Status;
using lzh_test::bytes;
using lzh_test::message_text;
using lzh_test::random_bytes;
using Bytes = std::vector<std::uint8_t>;

Bytes compressed(const Bytes& text, bool crc_mode, unsigned threads = 1) {
  Bytes out;
  EXPECT_EQ(lzh::compress(text, crc_mode, out, {.threads = threads}), Status::ok);
  return out;
}

struct Expanded {
  Status status;
  Bytes text;
};
Expanded expanded(const Bytes& code, bool crc_mode) {
  Expanded e{Status::ok, {}};
  lzh::VectorSink sink(e.text);  // the decoder itself, without the vector call's checks
  e.status = lzh::expand(code, crc_mode, sink);
  return e;
}

// Every encoder test runs with each of these thread counts: the bytes never change.
class Encoding : public ::testing::TestWithParam<unsigned> {
 protected:
  Bytes compressed(const Bytes& text, bool crc_mode) { return ::compressed(text, crc_mode, GetParam()); }
  lzh::EncodeOptions options() const { return {.threads = GetParam()}; }
};

INSTANTIATE_TEST_SUITE_P(Threads, Encoding, ::testing::Values(1u, 2u, 3u, 8u),
                         [](const auto& info) { return std::to_string(info.param); });

TEST_P(Encoding, ExactFiles) {
  struct Case { const char* name; Bytes text; bool crc_mode; Bytes file; };
  const Case cases[] = {
      {"empty", {}, false, {0x00, 0x00, 0x00, 0x00, 0xC6, 0x00}},
      {"empty, crc", {}, true, {0xF2, 0xBC, 0x00, 0x00, 0x00, 0x00, 0xC6, 0x00}},
      {"abc", bytes("abc"), false, {0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      {"abc, crc", bytes("abc"), true, {0x7D, 0xF6, 0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      {"63 spaces", Bytes(63, ' '), false, {0x3F, 0x00, 0x00, 0x00, 0xC5, 0x1D, 0xC6, 0x0E, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compressed(c.text, c.crc_mode), c.file) << c.name;
    EXPECT_EQ(lzh_reference::compress(c.text, c.crc_mode), c.file) << c.name;
    const Expanded back = expanded(c.file, c.crc_mode);
    EXPECT_EQ(back.status, Status::ok) << c.name;
    EXPECT_EQ(back.text, c.text) << c.name;
  }
}

TEST_P(Encoding, SkippedLineThenAbc) {
  const Bytes file = bytes("SP F6ABC @ F6XYZ < F1DEF\r\nabc");
  const std::int64_t offset = lzh::skip_lines(file, 1);
  ASSERT_EQ(offset, 26);
  const Bytes rest(file.begin() + offset, file.end());
  EXPECT_EQ(compressed(rest, false), (Bytes{0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}));
}

TEST(Stream, SkipLines) {
  struct Case { std::string text; unsigned lines; std::int64_t offset; };
  const Case cases[] = {{"a\nb\nc", 0, 0}, {"a\nb\nc", 2, 4}, {"a\r\nb", 1, 3},
                        {"a\nb\n", 2, 4}, {"a\nb", 2, -1}, {"", 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(lzh::skip_lines(bytes(c.text), c.lines), c.offset) << c.text;
}

// A table of inputs, both CRC modes: the library writes what the transcription writes,
// and expands it back.
TEST_P(Encoding, RoundTripsAgreeWithTheTranscription) {
  for (const lzh_test::NamedText& c : lzh_test::round_trip_table()) {
    for (bool crc_mode : {false, true}) {
      const Bytes file = compressed(c.text, crc_mode);
      ASSERT_EQ(file, lzh_reference::compress(c.text, crc_mode)) << c.name << " crc " << crc_mode;
      const Expanded back = expanded(file, crc_mode);
      EXPECT_EQ(back.status, Status::ok) << c.name;
      EXPECT_EQ(back.text, c.text) << c.name;
    }
  }
}

TEST_P(Encoding, ManyInputsAgreeWithTheTranscription) {
  std::mt19937 rng(99);
  for (int n = 0; n < 60; ++n) {
    const std::size_t size = rng() % (n < 30 ? 300 : 30000);
    const Bytes text = lzh_test::varied_text(n, size, rng);
    const bool crc_mode = n % 2;
    const Bytes file = compressed(text, crc_mode);
    ASSERT_EQ(file, lzh_reference::compress(text, crc_mode)) << n;
    ASSERT_EQ(expanded(file, crc_mode).text, text) << n;
  }
}

// Damaged and arbitrary files: the same status and the same text as the transcription.
TEST(Stream, DecodingArbitraryBytesAgreesWithTheTranscription) {
  std::mt19937 rng(17);
  const Bytes good = compressed(message_text(5000, 8), true);
  for (int n = 0; n < 400; ++n) {
    Bytes file;
    if (n % 2) {
      file = good;
      for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips) file[rng() % file.size()] ^= 1u << (rng() % 8);
      file.resize(file.size() - rng() % 8);
    } else {
      // Now and then a long one: without the CRC word its length field is large, and its
      // text runs over several of the decoder's output blocks before the code runs out.
      file = random_bytes(n % 50 == 0 ? 30000 : rng() % 400, rng());
      if (file.size() >= 6) file[4] = file[5] = 0;  // a length below 64 KiB with the CRC word
    }
    for (bool crc_mode : {false, true}) {
      const Expanded lib = expanded(file, crc_mode);
      const lzh_reference::Expanded ref = lzh_reference::expand(file, crc_mode);
      ASSERT_EQ(lib.status, ref.status) << n << " crc " << crc_mode;
      ASSERT_EQ(lib.text, ref.text) << n << " crc " << crc_mode;
    }
  }
}

TEST_P(Encoding, CrcWord) {
  const Bytes text = message_text(3000, 9);
  const Bytes file = compressed(text, true);

  // A single flipped bit anywhere after the word is never taken for good: the CRC
  // catches it, unless the changed code runs out before the text (damaged).
  int mismatches = 0;
  for (std::size_t at = 2; at < file.size(); ++at) {
    Bytes flipped = file;
    flipped[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
    const Status status = expanded(flipped, true).status;
    ASSERT_TRUE(status == Status::crc_mismatch || status == Status::damaged) << at;
    mismatches += status == Status::crc_mismatch;
  }
  EXPECT_GT(mismatches, 0);
  Bytes wrong_word = file;
  wrong_word[0] ^= 1;
  const Expanded whole = expanded(wrong_word, true);
  EXPECT_EQ(whole.status, Status::crc_mismatch);
  EXPECT_EQ(whole.text, text);  // written whole before the check

  Bytes appended = file;
  appended.push_back(0x00);  // the reader's one byte of read-ahead now folds it
  EXPECT_EQ(expanded(appended, true).status, Status::crc_mismatch);
  Bytes plain_appended = compressed(text, false);
  plain_appended.push_back(0x00);
  EXPECT_EQ(expanded(plain_appended, false).status, Status::ok);

  EXPECT_EQ(expanded({0x12}, true).status, Status::damaged);  // CRC word too short
  EXPECT_EQ(expanded({0x34, 0x12, 0, 0, 0, 0}, true).status, Status::ok);  // length 0: no check

  const Expanded misread = expanded(file, false);  // written with the word, read without
  EXPECT_NE(misread.text, text);
}

TEST(Stream, CutShortFilesAreDamaged) {
  for (bool crc_mode : {false, true}) {
    const Bytes file = compressed(message_text(2000, 10), crc_mode);
    const std::size_t header = crc_mode ? 6 : 4;
    const std::size_t cuts[] = {0, 1, header - 1, header, header + 10, file.size() / 2, file.size() - 1};
    for (std::size_t cut : cuts) {
      const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(expanded(part, crc_mode).status, Status::damaged) << cut << " crc " << crc_mode;
    }
  }
  // A huge length with almost no code stops at once instead of writing gigabytes.
  const Expanded huge = expanded({0xFF, 0xFF, 0xFF, 0xFF, 0x00}, false);
  EXPECT_EQ(huge.status, Status::damaged);
  EXPECT_LT(huge.text.size(), 100u);
}

TEST_P(Encoding, FailingSinks) {
  const Bytes text = message_text(300000, 12);
  auto session = lzh::new_session();
  ASSERT_TRUE(session);
  struct Case { int accept; bool refuse_rewrite; bool crc_mode; };
  for (const Case& c : {Case{0, false, false}, Case{1, false, true}, Case{100, true, true}}) {
    lzh::SpanSource source(text);
    lzh_test::RefusingSink sink(c.accept, c.refuse_rewrite);
    EXPECT_EQ(lzh::encode_stream(*session, source, text.size(), sink, c.crc_mode, options()), Status::write_failed)
        << c.accept;
  }
  const Bytes file = compressed(text, false);
  lzh::SpanSource source(file);
  lzh_test::RefusingSink sink(2);
  EXPECT_EQ(lzh::decode_stream(*session, source, sink, false), Status::write_failed);
}

TEST_P(Encoding, TooLargeWritesNothing) {
  auto session = lzh::new_session();
  lzh::SpanSource source({});
  Bytes out;
  lzh::VectorSink sink(out);
  EXPECT_EQ(lzh::encode_stream(*session, source, std::uint64_t{1} << 32, sink, true, options()), Status::too_large);
  EXPECT_TRUE(out.empty());
}

TEST_P(Encoding, OneSessionManyRuns) {
  auto session = lzh::new_session();
  const Bytes first = message_text(7000, 13), second = bytes("abc");
  for (const Bytes* text : {&first, &second, &first}) {
    lzh::SpanSource source(*text);
    Bytes out;
    lzh::VectorSink sink(out);
    ASSERT_EQ(lzh::encode_stream(*session, source, text->size(), sink, true, options()), Status::ok);
    EXPECT_EQ(out, lzh_reference::compress(*text, true));
    lzh::SpanSource code(out);
    Bytes back;
    lzh::VectorSink back_sink(back);
    ASSERT_EQ(lzh::decode_stream(*session, code, back_sink, true), Status::ok);
    EXPECT_EQ(back, *text);
  }
}

Bytes read_golden(const std::string& name) {
  std::ifstream in(std::string(LZH_GOLDEN_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compressed files made once by the transcription and kept: any change of the encoder's
// output shows here.
TEST_P(Encoding, GoldenFiles) {
  struct Case { const char* text; const char* file; bool crc_mode; };
  const Case cases[] = {{"message.txt", "message.lzh", true},
                        {"notes.txt", "notes.lzh", false},
                        {"bulletin.txt", "bulletin.lzh", true}};
  for (const Case& c : cases) {
    const Bytes text = read_golden(c.text);
    const Bytes file = read_golden(c.file);
    ASSERT_FALSE(text.empty()) << c.text;
    EXPECT_EQ(compressed(text, c.crc_mode), file) << c.file;
    const Expanded back = expanded(file, c.crc_mode);
    EXPECT_EQ(back.status, Status::ok) << c.file;
    EXPECT_EQ(back.text, text) << c.file;
  }
}

}  // namespace

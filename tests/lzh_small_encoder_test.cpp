// lzh_small_encoder_test.cpp - the small encoder: its files expand to the text, hold
// only what the exact encoder's files can hold (read back symbol by symbol), and are
// never larger than the exact encoder's; its match finder against a plain search; and
// the ways it codes texts whose source or sink cannot restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "byte_buffers.h"
#include "huffman_coder.h"
#include "lzh/lzh.h"
#include "memory_streams.h"
#include "nearest_matches.h"
#include "tests/lzh_test_streams.h"
#include "tests/lzh_test_texts.h"

namespace {

using lzh::Status;
using lzh_test::bytes;
using lzh_test::Bytes;
using lzh_test::message_text;
using lzh_test::random_bytes;

const lzh::EncodeOptions SMALL{.encoder = lzh::Encoder::small};

Bytes file_of(const Bytes& text, bool crc_mode, const lzh::EncodeOptions& options = {}) {
  Bytes out;
  EXPECT_EQ(lzh::compress(text, crc_mode, out, options), Status::ok);
  return out;
}

// Reads the code symbol by symbol and checks each against what the exact encoder could
// send at that point: a literal is the text's byte; a match is 3 to 60 bytes long, ends
// within the text, copies the text's own bytes, and reaches back no farther than the
// exact encoder's trees then reach: the 60 spaces they hold before the text, and the
// text so far, 1988 bytes at most.
::testing::AssertionResult holds_only_what_the_exact_encoder_can(const Bytes& file, const Bytes& text, bool crc_mode) {
  const std::size_t header = crc_mode ? 6 : 4;
  if (file.size() < header) return ::testing::AssertionFailure() << "no length field";
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(file[header - 4 + static_cast<std::size_t>(i)]) << (8 * i);
  if (length != text.size()) return ::testing::AssertionFailure() << "length field " << length;
  if (text.empty()) return ::testing::AssertionSuccess();

  Bytes window(lzh::LOOKAHEAD_SIZE, ' ');  // the spaces, then the text
  window.insert(window.end(), text.begin(), text.end());
  lzh::SpanSource code(std::span<const std::uint8_t>(file.data() + header, file.size() - header));
  std::array<std::uint8_t, 4096> buffer;
  lzh::BufferedSource input(code, buffer);
  lzh::HuffmanModel model;
  model.huff_start();
  lzh::DecodeTable table;
  lzh::HuffmanDecoder decoder(model, table, 0, input, false);
  std::size_t at = 0;  // text bytes so far
  while (at < text.size()) {
    const int symbol = decoder.decode_char();
    if (symbol < 256) {
      if (symbol != text[at]) return ::testing::AssertionFailure() << "wrong literal at " << at;
      ++at;
      continue;
    }
    const int match = lzh::symbol_length(symbol);
    const std::size_t distance = decoder.decode_position() + 1u;
    const std::size_t reach = std::min<std::size_t>(at + lzh::LOOKAHEAD_SIZE, lzh::WINDOW_SIZE - lzh::LOOKAHEAD_SIZE);
    if (match < 3 || match > lzh::LOOKAHEAD_SIZE) return ::testing::AssertionFailure() << "length " << match;
    if (at + static_cast<std::size_t>(match) > text.size())
      return ::testing::AssertionFailure() << "a match runs past the text's end at " << at;
    if (distance > reach)
      return ::testing::AssertionFailure() << "distance " << distance << " at " << at << ", reach " << reach;
    const std::size_t to = lzh::LOOKAHEAD_SIZE + at;
    for (int i = 0; i < match; ++i)
      if (window[to - distance + static_cast<std::size_t>(i)] != window[to + static_cast<std::size_t>(i)])
        return ::testing::AssertionFailure() << "a match copies other bytes at " << at;
    at += static_cast<std::size_t>(match);
  }
  if (decoder.used_past_end()) return ::testing::AssertionFailure() << "the code is cut short";
  if (decoder.bytes_taken() < file.size() - header) return ::testing::AssertionFailure() << "bytes after the code";
  return ::testing::AssertionSuccess();
}

// Every property at once, in both CRC modes: the file expands to the text with its CRC
// check passing, holds only what the exact encoder can send, is no larger than the exact
// encoder's file, and the two forms hold the same code.
void check_small_file(const Bytes& text, const std::string& name) {
  Bytes plain;
  for (bool crc_mode : {false, true}) {
    const Bytes file = file_of(text, crc_mode, SMALL);
    Bytes back;
    EXPECT_EQ(lzh::expand(file, crc_mode, back), Status::ok) << name << " crc " << crc_mode;
    EXPECT_EQ(back, text) << name << " crc " << crc_mode;
    EXPECT_TRUE(holds_only_what_the_exact_encoder_can(file, text, crc_mode)) << name << " crc " << crc_mode;
    EXPECT_LE(file.size(), file_of(text, crc_mode).size()) << name << " crc " << crc_mode;
    if (!crc_mode) plain = file;
    else EXPECT_TRUE(file.size() == plain.size() + 2 && std::equal(plain.begin(), plain.end(), file.begin() + 2)) << name;
  }
}

TEST(SmallEncoder, TheExactEncodersTable) {
  for (const lzh_test::NamedText& c : lzh_test::round_trip_table()) check_small_file(c.text, c.name);
}

TEST(SmallEncoder, DegenerateInputs) {
  std::mt19937 rng(3);
  Bytes runs;  // runs of two bytes, of every length up to past the longest match
  while (runs.size() < 20000) runs.insert(runs.end(), rng() % 130, static_cast<std::uint8_t>("xy"[rng() % 2]));
  Bytes few;
  for (int i = 0; i < 5000; ++i) few.push_back(static_cast<std::uint8_t>("ab"[rng() % 2]));
  const lzh_test::NamedText cases[] = {
      {"empty", {}},
      {"one byte", bytes("a")},
      {"one space", bytes(" ")},
      {"63 spaces", Bytes(63, ' ')},
      {"all spaces", Bytes(3000, ' ')},
      {"run of zeros", Bytes(100000, 0)},
      {"runs of two bytes", runs},
      {"two bytes at random", few},
      {"random", random_bytes(30000, 6)},
      {"one byte pattern", bytes(std::string(4000, '\xFF') + std::string(4000, '\x01'))},
  };
  for (const lzh_test::NamedText& c : cases) check_small_file(c.text, c.name);
  // The empty text has one file, the exact encoder's.
  EXPECT_EQ(file_of({}, true, SMALL), file_of({}, true));
}

// The parse loses on a long run of one byte (the adaptive code soon favours the one
// length the exact encoder keeps sending); the exact file is then written instead.
TEST(SmallEncoder, WritesTheExactFileWhenThatIsSmaller) {
  const Bytes run(5000, 'a');
  EXPECT_EQ(file_of(run, true, SMALL), file_of(run, true));
}

TEST(SmallEncoder, ManyInputs) {
  std::mt19937 rng(98);
  for (int n = 0; n < 40; ++n) {
    const std::size_t size = rng() % (n < 20 ? 300 : 30000);
    check_small_file(lzh_test::varied_text(n, size, rng), "input " + std::to_string(n));
  }
}

TEST(SmallEncoder, SmallerOnText) {
  const Bytes text = message_text(50000, 21);
  EXPECT_LT(file_of(text, true, SMALL).size(), file_of(text, true).size() * 97 / 100);
}

// For every length, the nearest distance that gives it, as a plain search finds it.
TEST(SmallEncoder, MatchFinderReportsTheNearestDistanceOfEveryLength) {
  std::mt19937 rng(4);
  Bytes text(lzh::LOOKAHEAD_SIZE, ' ');
  const Bytes body = message_text(6000, 22);
  text.insert(text.end(), body.begin(), body.end());
  for (int i = 0; i < 3000; ++i) text.push_back(static_cast<std::uint8_t>(" ab"[rng() % 3]));
  const std::size_t size = text.size();
  text.resize(size + 8);  // the finder's eight-byte reads
  lzh::NearestMatches finder;
  finder.reset();
  lzh::NearMatch found[lzh::MAX_MATCHES];
  for (std::size_t pos = 0; pos < size; ++pos) {
    const int limit = static_cast<int>(std::min<std::size_t>(lzh::LOOKAHEAD_SIZE, size - pos));
    const int count = finder.insert(pos, text.data() + pos, limit, found);
    std::array<int, lzh::LOOKAHEAD_SIZE + 1> nearest{};
    for (std::size_t distance = 1; distance <= lzh::MAX_DISTANCE && distance <= pos; ++distance) {
      int agree = 0;
      while (agree < limit && text[pos - distance + static_cast<std::size_t>(agree)] == text[pos + static_cast<std::size_t>(agree)]) ++agree;
      for (int length = 3; length <= agree; ++length)
        if (nearest[static_cast<std::size_t>(length)] == 0) nearest[static_cast<std::size_t>(length)] = static_cast<int>(distance);
    }
    int j = 0;
    for (int length = 3; length <= limit; ++length) {
      while (j < count && found[j].length < length) ++j;
      const int got = j < count ? found[j].distance : 0;
      ASSERT_EQ(got, nearest[static_cast<std::size_t>(length)]) << "position " << pos << " length " << length;
    }
  }
  EXPECT_FALSE(finder.walk_cut());
}

// A source and a sink without restart().
class OnceSource final : public lzh::ByteSource {
 public:
  explicit OnceSource(const Bytes& text) : inner_(text) {}
  std::size_t read(std::uint8_t* data, std::size_t n) override { return inner_.read(data, n); }

 private:
  lzh::SpanSource inner_;
};
class OnceSink final : public lzh::ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t n) override {
    written.insert(written.end(), data, data + n);
    return true;
  }
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override {
    std::copy(data, data + n, written.begin());
    return true;
  }
  Bytes written;
};

Bytes encoded_once(const Bytes& text, bool restartable_source, bool restartable_sink) {
  auto session = lzh::new_session();
  lzh::SpanSource span(text);
  OnceSource once(text);
  Bytes vector_out;
  lzh::VectorSink vector_sink(vector_out);
  OnceSink once_sink;
  lzh::ByteSource& source = restartable_source ? static_cast<lzh::ByteSource&>(span) : once;
  lzh::ByteSink& sink = restartable_sink ? static_cast<lzh::ByteSink&>(vector_sink) : once_sink;
  EXPECT_EQ(lzh::encode_stream(*session, source, text.size(), sink, true, SMALL), Status::ok);
  return restartable_sink ? vector_out : once_sink.written;
}

// A text held in memory for a source or a sink that cannot restart gives the same file;
// a text too long to hold is coded the exact way.
TEST(SmallEncoder, SourcesAndSinksThatCannotRestart) {
  for (const Bytes& text : {message_text(30000, 23), Bytes(5000, 'a')}) {
    const Bytes file = file_of(text, true, SMALL);
    EXPECT_EQ(encoded_once(text, false, true), file);
    EXPECT_EQ(encoded_once(text, true, false), file);
    EXPECT_EQ(encoded_once(text, false, false), file);
  }
  const Bytes long_text = message_text(lzh::SMALL_IN_MEMORY + 1, 24);
  EXPECT_EQ(encoded_once(long_text, false, true), file_of(long_text, true));
}

TEST(SmallEncoder, FailingSinksAndTooLargeTexts) {
  const Bytes text = message_text(300000, 25);
  auto session = lzh::new_session();
  {
    lzh::SpanSource source(text);
    lzh_test::RefusingSink refusing;
    EXPECT_EQ(lzh::encode_stream(*session, source, text.size(), refusing, true, SMALL), Status::write_failed);
  }
  lzh::SpanSource source({});
  Bytes out;
  lzh::VectorSink sink(out);
  EXPECT_EQ(lzh::encode_stream(*session, source, std::uint64_t{1} << 32, sink, true, SMALL), Status::too_large);
  EXPECT_TRUE(out.empty());
}

// The small encoder leaves nothing behind in the session that changes a later exact run.
TEST(SmallEncoder, SessionServesBothEncoders) {
  auto session = lzh::new_session();
  const Bytes text = message_text(7000, 26);
  for (const lzh::EncodeOptions& options : {SMALL, lzh::EncodeOptions{}, SMALL}) {
    lzh::SpanSource source(text);
    Bytes out;
    lzh::VectorSink sink(out);
    ASSERT_EQ(lzh::encode_stream(*session, source, text.size(), sink, false, options), Status::ok);
    EXPECT_EQ(out, file_of(text, false, options));
  }
}

}  // namespace

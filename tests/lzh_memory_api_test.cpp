// lzh_memory_api_test.cpp - the in-memory calls and the statuses of the C++ interface that
// are not about the format: a source that ends early, the vector calls' replacing rule,
// the vector expand's cap, the stream length for streams back to back.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "lzh/lzh.h"
#include "lzh/lzh_c.h"
#include "memory_streams.h"
#include "tests/lzh_test_texts.h"
#include "tests/support/test_support.h"

namespace {

using lzh::Status;
using lzh_test::Bytes;
using lzh_test::bytes;
using lzh_test::message_text;

TEST(MemoryApi, ASourceThatEndsEarlyIsShortText) {
  const Bytes text = message_text(5000, 4);
  for (lzh::Encoder encoder : {lzh::Encoder::exact, lzh::Encoder::small}) {
    for (std::uint64_t promised : {text.size() + 1, text.size() + 70000}) {
      auto session = lzh::new_session();
      lzh::SpanSource source(text);
      Bytes out;
      lzh::VectorSink sink(out);
      EXPECT_EQ(lzh::encode_stream(*session, source, promised, sink, true, {.encoder = encoder}),
                Status::short_text) << promised;
    }
    auto session = lzh::new_session();
    lzh::SpanSource source(text);
    Bytes out;
    lzh::VectorSink sink(out);
    EXPECT_EQ(lzh::encode_stream(*session, source, text.size(), sink, true, {.encoder = encoder}), Status::ok);
  }
}

TEST(MemoryApi, VectorCallsReplaceTheirOutput) {
  const Bytes text = bytes("abc");
  Bytes file = bytes("left over");
  ASSERT_EQ(lzh::compress(text, false, file), Status::ok);
  EXPECT_EQ(file, Bytes({0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}));
  Bytes back = bytes("left over");
  ASSERT_EQ(lzh::expand(file, false, back), Status::ok);
  EXPECT_EQ(back, text);
}

TEST(MemoryApi, TheVectorExpandKeepsToItsCap) {
  const Bytes text = message_text(10000, 9);
  Bytes file;
  ASSERT_EQ(lzh::compress(text, true, file), Status::ok);
  Bytes back = bytes("left over");
  EXPECT_EQ(lzh::expand(file, true, back, text.size() - 1), Status::output_too_small);
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(lzh::expand(file, true, back, text.size()), Status::ok);
  EXPECT_EQ(back, text);
  // A crafted length field of 1 before a match of 60: refused while it is decoded.
  Bytes spaces;
  ASSERT_EQ(lzh::compress(Bytes(60, ' '), false, spaces), Status::ok);
  spaces[0] = 1;
  EXPECT_EQ(lzh::expand(spaces, false, back, 59), Status::output_too_small);
  EXPECT_TRUE(back.empty());
  EXPECT_EQ(lzh::expand(spaces, false, back, 60), Status::ok);
  EXPECT_EQ(lzh::expanded_size(spaces, false), 1u);
  EXPECT_EQ(lzh::expanded_size(Bytes(spaces.begin(), spaces.begin() + 5), true), std::nullopt);  // 2 + 4 bytes are not there
}

TEST(MemoryApi, DecodeStreamTellsWhereItsStreamEnds) {
  for (const Bytes& text : {Bytes{}, bytes("abc"), message_text(3000, 2)}) {
    for (bool crc_mode : {false, true}) {
      Bytes file;
      ASSERT_EQ(lzh::compress(text, crc_mode, file), Status::ok);
      const std::size_t own = file.size();
      if (!crc_mode) file.insert(file.end(), {0x11, 0x22, 0x33});  // what follows the stream
      auto session = lzh::new_session();
      lzh::SpanSource source(file);
      Bytes back;
      lzh::VectorSink sink(back);
      std::uint64_t used = 0;
      EXPECT_EQ(lzh::decode_stream(*session, source, sink, crc_mode, &used), Status::ok);
      EXPECT_EQ(used, own) << text.size() << " crc " << crc_mode;
    }
  }
  // A length field of 0 with nothing behind it: the stream is the header alone.
  auto session = lzh::new_session();
  const Bytes header = {0, 0, 0, 0};
  lzh::SpanSource source(header);
  Bytes back;
  lzh::VectorSink sink(back);
  std::uint64_t used = 0;
  EXPECT_EQ(lzh::decode_stream(*session, source, sink, false, &used), Status::ok);
  EXPECT_EQ(used, 4u);
}

}  // namespace

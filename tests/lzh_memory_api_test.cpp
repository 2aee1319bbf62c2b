// lzh_memory_api_test.cpp - the in-memory calls and the statuses of the C++ interface that
// are not about the format: a source that ends early, the vector calls' replacing rule,
// the vector expand's cap, the stream length for streams back to back, lack of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "lzh/lzh.h"
#include "lzh/lzh_c.h"
#include "memory_streams.h"
#include "tests/lzh_test_texts.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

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

#ifndef _WIN32
// In a child whose address space is nearly used up, every call that needs a session says
// no_memory (and the C interface LZH_NO_MEMORY) instead of failing otherwise.
TEST(MemoryApi, LackOfMemoryIsItsOwnStatus) {
  if (test_support::address_sanitized()) GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit";
  if (!test_support::limits_supported()) GTEST_SKIP() << "no resource limits here";
  if (const auto why = test_support::limit_unusable(test_support::Limit::address_space)) GTEST_SKIP() << *why;
  const Bytes text = bytes("abc");
  Bytes file;
  ASSERT_EQ(lzh::compress(text, false, file), Status::ok);
  const auto starved = [&] {
    Bytes out;
    Bytes room(16);
    std::size_t size = 0;
    const rlimit limit{256u << 20, 256u << 20};
    setrlimit(RLIMIT_AS, &limit);
    // Take every piece of memory there is down to 256 bytes, and keep them (through a
    // volatile: the compiler drops allocations that are never used).
    void* volatile piece_taken = nullptr;
    for (std::size_t piece = 1u << 20; piece >= 256; piece /= 16) {
      do piece_taken = std::malloc(piece);
      while (piece_taken != nullptr);
    }
    // The exit status names the first call that said otherwise.
    if (lzh::compress(text, false, out) != Status::no_memory) std::_Exit(1);
    if (lzh::expand(file, false, out) != Status::no_memory) std::_Exit(2);
    if (lzh_compress(text.data(), text.size(), room.data(), room.size(), &size, 0) != LZH_NO_MEMORY) std::_Exit(3);
    if (lzh_expand(file.data(), file.size(), room.data(), room.size(), &size, nullptr, 0) != LZH_NO_MEMORY)
      std::_Exit(4);
    std::_Exit(0);
  };
  EXPECT_EXIT(starved(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace

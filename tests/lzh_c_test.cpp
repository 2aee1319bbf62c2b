// lzh_c_test.cpp - the C interface: exact files, caller buffers that are too small (with a
// guard byte past their capacity), streams back to back, cut and flipped streams, the
// bound, and the statuses with their names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "lzh/lzh_c.h"
#include "tests/lzh_test_texts.h"

namespace {

using lzh_test::Bytes;
using lzh_test::bytes;
using lzh_test::message_text;
using lzh_test::random_bytes;

// Drives the C functions through helpers that lend each call an exact amount of room and return
// status, output and input used as one Result. The tests feed the output of the compressing helper
// to the expanding one, cut or patch it in between, and compare bytes and statuses. A file here is
// an optional two-byte CRC word, a four-byte length with its low byte first, then the code; the
// patched bytes and the capacities tried below rely on that layout.
constexpr std::uint8_t GUARD = 0xA5;

struct Result {
  lzh_status status;
  Bytes out;  // out_size bytes
  // Stays 0 after a compression, which fills only the two fields above.
  std::size_t in_used = 0;
};

// Calls lzh_compress with exactly `capacity` bytes of room, and fails the test when a
// byte past them changed.
Result compressed(const Bytes& text, unsigned flags, std::size_t capacity) {
  // One byte more than the callee is told about, so a write just past the end lands in memory the
  // test owns and shows as a changed guard.
  Bytes room(capacity + 1, GUARD);
  // With little room, say 5 bytes, a call that returns without setting the size leaves 99 here and
  // fails the check against the capacity.
  std::size_t size = 99;
  const lzh_status status = lzh_compress(text.data(), text.size(), room.data(), capacity, &size, flags);
  EXPECT_EQ(room[capacity], GUARD) << "written past the capacity " << capacity;
  EXPECT_LE(size, capacity);
  room.resize(size);
  return {status, room};
}

// Takes the library's own bound as the room, so LZH_OK from here also says that the bound was
// enough for the text.
Result compressed(const Bytes& text, unsigned flags) {
  return compressed(text, flags, lzh_compress_bound(text.size(), flags));
}

Result expanded(const Bytes& file, unsigned flags, std::size_t capacity) {
  Bytes room(capacity + 1, GUARD);
  std::size_t size = 99;
  std::size_t used = 99;
  const lzh_status status = lzh_expand(file.data(), file.size(), room.data(), capacity, &size, &used, flags);
  EXPECT_EQ(room[capacity], GUARD) << "written past the capacity " << capacity;
  EXPECT_LE(size, capacity);
  room.resize(size);
  return {status, room, used};
}

// With 1 MiB of room, far more than the texts expanded this way need, a failure comes from the
// stream and not from the capacity.
Result expanded(const Bytes& file, unsigned flags) { return expanded(file, flags, 1 << 20); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Pins the format byte for byte. In the empty file with CRC, F2 BC is the word 0xBCF2, low byte
// first, taken over the six bytes behind it. For abc neither the thread count nor the small
// encoder changes a byte.
TEST(CInterface, ExactFilesAndBack) {
  struct Case { const char* name; Bytes text; unsigned flags; Bytes file; };
  const Case cases[] = {
      {"empty", {}, 0, {0x00, 0x00, 0x00, 0x00, 0xC6, 0x00}},
      {"empty, crc", {}, LZH_CRC, {0xF2, 0xBC, 0x00, 0x00, 0x00, 0x00, 0xC6, 0x00}},
      {"abc", bytes("abc"), 0, {0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      {"abc, crc", bytes("abc"), LZH_CRC, {0x7D, 0xF6, 0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      {"abc, crc, 4 threads", bytes("abc"), LZH_CRC | LZH_THREADS(4),
       {0x7D, 0xF6, 0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
      {"abc, small", bytes("abc"), LZH_SMALL, {0x03, 0x00, 0x00, 0x00, 0xF6, 0xFB, 0xBD, 0xE0}},
  };
  for (const Case& c : cases) {
    const Result file = compressed(c.text, c.flags);
    EXPECT_EQ(file.status, LZH_OK) << c.name;
    EXPECT_EQ(file.out, c.file) << c.name;
    // lzh_expand refuses LZH_SMALL as a bad argument, so only the CRC bit of the compressor's
    // flags is passed on.
    const Result back = expanded(c.file, c.flags & LZH_CRC);
    EXPECT_EQ(back.status, LZH_OK) << c.name;
    EXPECT_EQ(back.out, c.text) << c.name;
    EXPECT_EQ(back.in_used, c.file.size()) << c.name;
    // None of the texts has 7 bytes, so a call that left the value alone would fail the comparison
    // below.
    std::uint32_t size = 7;
    EXPECT_EQ(lzh_expanded_size(c.file.data(), c.file.size(), c.flags & LZH_CRC, &size), LZH_OK);
    EXPECT_EQ(size, c.text.size()) << c.name;
  }
}

TEST(CInterface, TheSameFilesAsTheCppInterface) {
  std::mt19937 rng(21);
  for (int i = 0; i < 12; ++i) {
    const Bytes text = lzh_test::varied_text(i, rng() % 20000, rng);
    for (unsigned flags : {0u, LZH_CRC, LZH_CRC | LZH_THREADS(3), LZH_SMALL}) {
      Bytes cpp;
      // The C++ side asks for 3 threads each time, but only one of the C flag sets does: the
      // thread count must not show in the file.
      ASSERT_EQ(lzh::compress(text, (flags & LZH_CRC) != 0, cpp,
                              {.encoder = (flags & LZH_SMALL) ? lzh::Encoder::small : lzh::Encoder::exact,
                               .threads = 3}),
                lzh::Status::ok);
      EXPECT_EQ(compressed(text, flags).out, cpp) << i << " flags " << flags;
    }
  }
}

TEST(CInterface, OutputsTooSmallWriteNothingPastTheirCapacity) {
  const Bytes text = message_text(3000, 5);
  for (unsigned flags : {0u, LZH_CRC}) {
    const Result file = compressed(text, flags);
    ASSERT_EQ(file.status, LZH_OK);
    // Room for nothing, for part of the header, for exactly the header with a CRC word (2 + 4 =
    // 6), for half the file, and for all but its last byte.
    for (std::size_t capacity : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{6},
                                 file.out.size() / 2, file.out.size() - 1}) {
      EXPECT_EQ(compressed(text, flags, capacity).status, LZH_OUTPUT_TOO_SMALL) << capacity;
      // Expanding needs room for the text, not for the file. The cap at one byte less than the
      // text keeps this call short of room whichever of the two is longer.
      EXPECT_EQ(expanded(file.out, flags, std::min(capacity, text.size() - 1)).status, LZH_OUTPUT_TOO_SMALL);
    }
    // The exact size is enough in both directions; the compressor does not insist on the larger
    // bound.
    EXPECT_EQ(compressed(text, flags, file.out.size()).out, file.out);
    EXPECT_EQ(expanded(file.out, flags, text.size()).out, text);
  }
}

TEST(CInterface, ALastMatchPastTheLengthNeedsItsRoom) {
  // 60 spaces are one match of 60 from the fill; with a length field of 1 the match is
  // still written whole.
  Result file = compressed(Bytes(60, ' '), 0);
  ASSERT_EQ(file.status, LZH_OK);
  // Lowers the length from 60 to 1 through its low byte. There is no CRC word to give the change
  // away.
  file.out[0] = 1;
  // The length field alone does not tell the room needed: 1 byte, all that the field asks for, is
  // refused, and so is 59.
  for (std::size_t capacity : {1, 30, 59}) EXPECT_EQ(expanded(file.out, 0, capacity).status, LZH_OUTPUT_TOO_SMALL);
  const Result back = expanded(file.out, 0, 60);
  EXPECT_EQ(back.status, LZH_OK);
  EXPECT_EQ(back.out, Bytes(60, ' '));
}

TEST(CInterface, StreamsBackToBack) {
  const Bytes texts[] = {bytes("abc"), {}, message_text(5000, 1), random_bytes(700, 2), bytes("x")};
  Bytes all;
  for (const Bytes& text : texts) {
    const Bytes file = compressed(text, 0).out;
    all.insert(all.end(), file.begin(), file.end());
  }
  std::size_t at = 0;
  for (const Bytes& text : texts) {
    // Each call gets all the bytes still left, so in_used has to stop at the end of its own
    // stream. abc takes 8 bytes and the empty text 6, so the third stream is looked for at 14.
    const Result back = expanded(Bytes(all.begin() + static_cast<std::ptrdiff_t>(at), all.end()), 0);
    ASSERT_EQ(back.status, LZH_OK) << at;
    EXPECT_EQ(back.out, text) << at;
    at += back.in_used;
  }
  EXPECT_EQ(at, all.size());
  // The CRC word covers the byte the reader takes past the code: a stream behind fails it.
  const Bytes guarded = compressed(bytes("abc"), LZH_CRC).out;
  EXPECT_EQ(expanded(concat({guarded, guarded}), LZH_CRC).status, LZH_CRC_MISMATCH);
}

TEST(CInterface, CutAndFlippedStreams) {
  const Bytes text = message_text(800, 3);
  for (unsigned flags : {0u, LZH_CRC}) {
    const Bytes file = compressed(text, flags).out;
    // Tries each proper prefix, from no bytes at all to all but the last. A cut stream must report
    // no output and no input used, so a caller is not handed half a text.
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
      const Result back = expanded(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)), flags);
      EXPECT_EQ(back.status, LZH_DAMAGED) << cut;
      EXPECT_EQ(back.out.size(), 0u);
      EXPECT_EQ(back.in_used, 0u);
    }
  }
  // With the CRC word no single flipped bit expands as ok.
  const Bytes file = compressed(text, LZH_CRC).out;
  for (std::size_t bit = 0; bit < 8 * file.size(); ++bit) {
    Bytes flipped = file;
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    // A flip that sets bit 12 of the length asks for 4096 bytes more than the text has, which this
    // room cannot hold. That is why LZH_OUTPUT_TOO_SMALL counts as caught too.
    const lzh_status status = expanded(flipped, LZH_CRC, 4096).status;
    EXPECT_TRUE(status == LZH_CRC_MISMATCH || status == LZH_DAMAGED || status == LZH_OUTPUT_TOO_SMALL)
        << "bit " << bit << ": " << lzh_status_name(status);
  }
}

TEST(CInterface, AHugeLengthFieldIsRefusedAtOnce) {
  // More than 480 bytes of text per byte of code is damage, whatever the capacity;
  // a length that code could give but the capacity cannot hold is too large for it.
  const Bytes file = {0xFF, 0xFF, 0xFF, 0xFF, 0xC6, 0x00};
  // Two bytes of code can stand for 2 * 480 = 960 bytes at most. At 961 the answer is damage
  // although 65536 bytes of room would do; at 960 the capacity decides.
  EXPECT_EQ(expanded(file, 0, 1 << 16).status, LZH_DAMAGED);
  EXPECT_EQ(expanded({0xC1, 0x03, 0x00, 0x00, 0xC6, 0x00}, 0, 1 << 16).status, LZH_DAMAGED);  // 961
  EXPECT_EQ(expanded({0xC0, 0x03, 0x00, 0x00, 0xC6, 0x00}, 0, 900).status, LZH_OUTPUT_TOO_SMALL);  // 960
  std::uint32_t size = 0;
  // The size is read from the field and not weighed against the code, so a caller should limit it
  // before allocating by it.
  EXPECT_EQ(lzh_expanded_size(file.data(), file.size(), 0, &size), LZH_OK);
  EXPECT_EQ(size, 0xFFFFFFFFu);
  // The field ends at byte 4, or at byte 6 behind a CRC word; 3 and 5 are each one byte short.
  EXPECT_EQ(lzh_expanded_size(file.data(), 3, 0, &size), LZH_DAMAGED);
  EXPECT_EQ(lzh_expanded_size(file.data(), 5, LZH_CRC, &size), LZH_DAMAGED);
}

TEST(CInterface, RandomDataStaysWithinTheBound) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20; ++i) {
    const std::size_t size = i == 0 ? 0 : rng() % 70000;
    const Bytes text = random_bytes(size, static_cast<unsigned>(i));
    for (unsigned flags : {0u, LZH_CRC, LZH_SMALL}) {
      const Result file = compressed(text, flags);
      ASSERT_EQ(file.status, LZH_OK) << size;
      // The room is exactly the size of the text, which is 0 in the first round.
      EXPECT_EQ(expanded(file.out, flags & LZH_CRC, size).out, text) << size;
    }
  }
  // The first term is the header, 4 bytes or 6 with the CRC word. The bound may exceed the real
  // file: the empty text gets 7 and takes 6.
  EXPECT_EQ(lzh_compress_bound(0, 0), 4u + 3u);
  EXPECT_EQ(lzh_compress_bound(8, LZH_CRC), 6u + 21u);
  if constexpr (sizeof(std::size_t) > 4) {
    // Outside a template the skipped branch is still compiled, so the shift is done in 64 bits and
    // then cast, which is valid for a 32-bit size_t too.
    const auto too_large = static_cast<std::size_t>(std::uint64_t{1} << 32);
    EXPECT_EQ(lzh_compress_bound(too_large, 0), 0u);
    std::uint8_t byte = 0;
    // Starts at 1 so that the 0 expected below proves that a refused call sets the size.
    std::size_t size = 1;
    // Refused before a byte is read: the buffer is not that long.
    EXPECT_EQ(lzh_compress(&byte, too_large, &byte, 1, &size, 0), LZH_TOO_LARGE);
    EXPECT_EQ(size, 0u);
  }
}

TEST(CInterface, StatusesAndNames) {
  const std::pair<lzh_status, const char*> names[] = {
      {LZH_OK, "ok"}, {LZH_DAMAGED, "damaged"}, {LZH_CRC_MISMATCH, "crc_mismatch"},
      {LZH_OUTPUT_TOO_SMALL, "output_too_small"}, {LZH_TOO_LARGE, "too_large"},
      {LZH_NO_MEMORY, "no_memory"}, {LZH_BAD_ARGUMENT, "bad_argument"},
      {static_cast<lzh_status>(7), "unknown"}};  // (C++ allows no value beyond 7 here)
  for (const auto& [status, name] : names) EXPECT_STREQ(lzh_status_name(status), name);
  EXPECT_STREQ(lzh_version(), LZH_TEST_VERSION);

  std::uint8_t buffer[64] = {};
  std::size_t size = 0;
  std::size_t used = 0;
  std::uint32_t length = 0;
  EXPECT_EQ(lzh_compress(buffer, 3, buffer, 64, nullptr, 0), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_compress(nullptr, 3, buffer, 64, &size, 0), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_compress(buffer, 3, nullptr, 64, &size, 0), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_compress(buffer, 3, buffer, 64, &size, 0x4u), LZH_BAD_ARGUMENT);
  // Besides checking that a null text of length 0 is accepted, this leaves the six-byte empty file
  // in the buffer. The successful lzh_expand below reads it, so the order of these calls matters.
  EXPECT_EQ(lzh_compress(nullptr, 0, buffer, 64, &size, 0), LZH_OK);  // the empty text
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(lzh_expand(buffer, 6, buffer + 8, 0, nullptr, &used, 0), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_expand(nullptr, 6, buffer, 8, &size, &used, 0), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_expand(buffer, 6, buffer + 8, 8, &size, &used, LZH_SMALL), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_expand(buffer, 6, nullptr, 0, &size, nullptr, 0), LZH_OK);  // in_used is optional
  EXPECT_EQ(lzh_expanded_size(buffer, 6, 0, nullptr), LZH_BAD_ARGUMENT);
  EXPECT_EQ(lzh_expanded_size(buffer, 6, 0x8u, &length), LZH_BAD_ARGUMENT);
}

}  // namespace

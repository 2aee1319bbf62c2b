// lzh_faults_test.cpp - the codec where memory runs out: in a child whose address space is
// used up, lack of memory is a status of its own in the C++ and the C interface.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "lzh/lzh.h"
#include "lzh/lzh_c.h"
#include "tests/lzh_test_texts.h"
#include "tests/support/test_support.h"

namespace {

using lzh::Status;
using lzh_test::Bytes;
using lzh_test::bytes;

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
    if (!test_support::limit_own_address_space(256u << 20)) std::_Exit(5);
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

}  // namespace

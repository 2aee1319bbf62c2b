// lzhpack_thread_count_test.cpp - E's default number of threads follows the processors
// the run may use, not the machine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "lzhpack/thread_count.h"
#include "tests/support/test_support.h"

namespace {

constexpr std::uint64_t LARGE_TEXT = 1 << 20;

TEST(ThreadCount, DefaultIsTheProcessorsTheRunMayUse) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "the affinity is set per thread on POSIX only";
  const std::optional<unsigned> allowed = test_support::allowed_processors();
  ASSERT_TRUE(allowed);
  const unsigned all = *allowed;
  EXPECT_EQ(lzhpack::encode_threads(0, LARGE_TEXT), std::min(all, lzhpack::DEFAULT_MAX_THREADS));
  for (int count : {1, 2}) {
    if (static_cast<unsigned>(count) > all) GTEST_SKIP() << "fewer than " << count << " processors";
    test_support::ProcessorAffinity affinity(static_cast<unsigned>(count));
    ASSERT_TRUE(affinity.set());
    EXPECT_EQ(lzhpack::encode_threads(0, LARGE_TEXT), static_cast<unsigned>(count));
    // A setting, or a small text, is not changed by the affinity.
    EXPECT_EQ(lzhpack::encode_threads(5, LARGE_TEXT), 5u);
    EXPECT_EQ(lzhpack::encode_threads(0, lzhpack::SMALL_TEXT - 1), 1u);
  }
}

}  // namespace

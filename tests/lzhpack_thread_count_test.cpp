// lzhpack_thread_count_test.cpp - E's default number of threads follows the processors
// the run may use, not the machine's.
#include <gtest/gtest.h>

#include <algorithm>

#ifndef _WIN32
#include <sched.h>
#endif

#include "lzhpack/thread_count.h"

namespace {

constexpr std::uint64_t LARGE_TEXT = 1 << 20;

#ifndef _WIN32
// Keeps this thread on its first `count` allowed processors until destroyed.
class Affinity {
 public:
  explicit Affinity(int count) {
    sched_getaffinity(0, sizeof saved_, &saved_);
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
      if (CPU_ISSET(cpu, &saved_)) {
        CPU_SET(cpu, &fewer);
        ++kept;
      }
    set_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
  }
  ~Affinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
  bool set() const { return set_; }

 private:
  cpu_set_t saved_;
  bool set_ = false;
};
#endif

TEST(ThreadCount, DefaultIsTheProcessorsTheRunMayUse) {
#ifdef _WIN32
  GTEST_SKIP() << "the affinity is set per thread on POSIX only";
#else
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const unsigned all = static_cast<unsigned>(CPU_COUNT(&allowed));
  EXPECT_EQ(lzhpack::encode_threads(0, LARGE_TEXT), std::min(all, lzhpack::DEFAULT_MAX_THREADS));
  for (int count : {1, 2}) {
    if (static_cast<unsigned>(count) > all) GTEST_SKIP() << "fewer than " << count << " processors";
    Affinity affinity(count);
    ASSERT_TRUE(affinity.set());
    EXPECT_EQ(lzhpack::encode_threads(0, LARGE_TEXT), static_cast<unsigned>(count));
    // A setting, or a small text, is not changed by the affinity.
    EXPECT_EQ(lzhpack::encode_threads(5, LARGE_TEXT), 5u);
    EXPECT_EQ(lzhpack::encode_threads(0, lzhpack::SMALL_TEXT - 1), 1u);
  }
#endif
}

}  // namespace

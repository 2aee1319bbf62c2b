// lzhpack_signals_test.cpp - a termination signal (a service stop, a shutdown, Ctrl-C)
// at many moments of a long run: E ends with its output empty, D with its output as it
// was or holding the whole text, never anything between; and either dies of the signal
// or has finished.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/lzhpack_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace lzhpack_test;
using test_support::read_file;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;
using Clock = std::chrono::steady_clock;

#ifndef _WIN32

constexpr int MOMENTS = 30;
constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

// How long one undisturbed run takes here (the machine may be slow or busy).
Clock::duration run_time(const std::vector<std::string>& args, const TempDir& dir,
                         const std::function<void()>& reset) {
  reset();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(lzhpack(args, dir / ""), 0);
  return Clock::now() - start;
}

// Runs the program MOMENTS times, each with a signal after a further fraction of `span`
// (a little past it at the end), and hands each result to `check`.
void signal_at_many_moments(const std::vector<std::string>& args, const TempDir& dir,
                            const std::function<void()>& reset,
                            const std::function<void(const RunResult&, int)>& check) {
  const Clock::duration span = run_time(args, dir, reset) * 11 / 10;
  int died = 0, finished = 0;
  for (int i = 0; i < MOMENTS; ++i) {
    const int signal = SIGNALS[i % 3];
    SCOPED_TRACE(testing::Message() << "moment " << i << ", signal " << signal);
    reset();
    test_support::ChildProcess run(LZHPACK_PATH, args, dir.path().string());
    std::this_thread::sleep_for(span * i / MOMENTS);
    run.send_signal(signal);
    const RunResult result = run.wait();
    EXPECT_EQ(result.output, "");
    if (result.signal != 0) {
      EXPECT_EQ(result.signal, signal);
      ++died;
    } else {
      EXPECT_EQ(result.exit_status, 0);
      ++finished;
    }
    check(result, signal);
  }
  EXPECT_GT(died, 0) << "no signal reached a run";
  testing::Test::RecordProperty("died", died);
  testing::Test::RecordProperty("finished", finished);
}

// D expands several megabytes into a mail import file that ends in "/EX" and an end mark.
TEST(Signals, DLeavesTheOutputAsItWasOrWithTheWholeText) {
  TempDir dir;
  const std::string text = message_text(300000);
  write_file(dir / "packed", compressed(text, true));
  const std::string old_text = "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\x1a";
  const std::string whole = "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\r\n" + text;
  signal_at_many_moments(
      {"D", "packed", "MAIL.IN", "1"}, dir, [&] { write_file(dir / "MAIL.IN", old_text); },
      [&](const RunResult& result, int) {
        const std::string after = read_file(dir / "MAIL.IN").value_or("");
        if (result.signal != 0) EXPECT_TRUE(after == old_text || after == whole) << after.size() << " bytes";
        else EXPECT_TRUE(after == whole) << after.size() << " bytes";
        EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"MAIL.IN", "packed"}));
      });
}

// E compresses several megabytes, on one thread and on four: a run that dies of the
// signal leaves no output, an empty one or (signalled after its last check) the whole
// compressed file.
TEST(Signals, ELeavesItsOutputEmpty) {
  TempDir dir;
  const std::string text = message_text(100000);
  write_file(dir / "in", "header\r\n" + text);
  const std::string whole = compressed(text, false);
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    ScopedEnv setting("LZHPACK_THREADS", threads);
    signal_at_many_moments(
        {"E", "in", "packed", "1"}, dir, [&] { std::filesystem::remove(dir / "packed"); },
        [&](const RunResult& result, int) {
          const std::optional<std::string> after = read_file(dir / "packed");
          if (result.signal != 0)
            EXPECT_TRUE(!after || after->empty() || *after == whole) << (after ? after->size() : 0) << " bytes";
          else
            EXPECT_TRUE(after == whole);
        });
  }
}

#else

TEST(Signals, NeedPosixSignals) { GTEST_SKIP() << "Windows has no such signals to send"; }

#endif

}  // namespace

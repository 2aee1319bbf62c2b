// lzhpack_faults_test.cpp - lzhpack in a hostile world: FIFOs and devices, links, an
// input cut short while it is read, an output that others append to, lock or empty,
// writes that a file-size limit stops, a full disk, memory running out, threads that
// cannot be started, termination signals at many moments of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/held_lock.h"
#include "platform/testing/small_disk.h"
#include "tests/lzhpack_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace lzhpack_test;
using test_support::exists;
using test_support::read_file;
using test_support::RunResult;
using test_support::TempDir;
using test_support::write_file;
using Clock = std::chrono::steady_clock;

std::uint64_t size_of(const std::string& path) { return test_support::file_size(path).value_or(0); }

// Polls until `ready` holds or a few seconds have passed; false then.
bool wait_for(const std::function<bool()>& ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// ---- FIFOs: no open ever waits --------------------------------------------------------

struct FifoCase {
  const char* name;
  std::vector<std::string> args;   // "fifo" is the FIFO, "in" a text, "packed" its code
  bool peer;
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

class Fifo : public testing::TestWithParam<FifoCase> {};

TEST_P(Fifo, IsRefusedWithoutWaiting) {
  TempDir dir;
  if (!test_support::make_fifo(dir / "fifo")) GTEST_SKIP() << "needs FIFOs";
  write_file(dir / "in", "line\nabc");
  write_file(dir / "packed", compressed("abc", false));
  std::unique_ptr<test_support::FifoPeer> peer;
  if (GetParam().peer) peer = std::make_unique<test_support::FifoPeer>(dir / "fifo");
  EXPECT_EQ(lzhpack(GetParam().args, dir / ""), 1);
  EXPECT_FALSE(exists(dir / "out"));
  EXPECT_TRUE(test_support::is_fifo(dir / "fifo"));
}

INSTANTIATE_TEST_SUITE_P(
    Lzhpack, Fifo,
    testing::Values(FifoCase{"text_to_compress", {"E", "fifo", "out", "1"}, false},
                    FifoCase{"text_to_compress_with_peer", {"E", "fifo", "out", "1"}, true},
                    FifoCase{"compressed_file", {"D", "fifo", "out"}, false},
                    FifoCase{"compressed_file_with_peer", {"D", "fifo", "out"}, true},
                    FifoCase{"compressed_output", {"E", "in", "fifo", "1"}, false},
                    FifoCase{"compressed_output_with_peer", {"E", "in", "fifo", "1"}, true},
                    FifoCase{"expanded_output", {"D", "packed", "fifo"}, false},
                    FifoCase{"expanded_output_with_peer", {"D", "packed", "fifo"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A device is no text to compress (the skip would never reach the end of /dev/zero); as
// an output it may be written, but never removed or cut back.
TEST(Device, IsNoInputAndAnOutputThatIsNeverRemoved) {
  if (!exists("/dev/zero") || !exists("/dev/null")) GTEST_SKIP() << "needs /dev/zero and /dev/null";
  TempDir dir;
  EXPECT_EQ(lzhpack({"E", "/dev/zero", "out", "1"}, dir / ""), 1);
  EXPECT_FALSE(exists(dir / "out"));
  write_file(dir / "in", "line\n" + message_text(100));
  write_file(dir / "packed", compressed(message_text(100), true));
  write_file(dir / "bad", "\x01\x02" + compressed(message_text(100), true).substr(2));
  EXPECT_EQ(lzhpack({"E", "in", "/dev/null", "1", "1"}, dir / ""), 0);
  EXPECT_EQ(lzhpack({"D", "packed", "/dev/null", "1"}, dir / ""), 0);
  EXPECT_EQ(lzhpack({"D", "bad", "/dev/null", "1"}, dir / ""), 1);
  EXPECT_TRUE(test_support::is_character_device("/dev/null"));
}

// ---- Symbolic links --------------------------------------------------------------------

// The file the link names is written, and taken back after a failed check; the link
// stays. A dangling link's target is created, and removed again.
TEST(Links, OutputsAreTheFilesTheLinksName) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX symbolic links";
  TempDir dir;
  const std::string text = message_text(50);
  write_file(dir / "in", "line\n" + text);
  write_file(dir / "packed", compressed(text, true));
  write_file(dir / "bad", "\x01\x02" + compressed(text, true).substr(2));
  test_support::make_directories(dir / "store");
  ASSERT_TRUE(test_support::make_symlink("store/code.lzh", dir / "code"));
  ASSERT_TRUE(test_support::make_symlink("store/text.txt", dir / "text"));

  EXPECT_EQ(lzhpack({"E", "in", "code", "1", "1"}, dir / ""), 0);
  EXPECT_EQ(read_file(dir / "store/code.lzh"), compressed(text, true));
  EXPECT_EQ(lzhpack({"D", "bad", "text", "1"}, dir / ""), 1);
  EXPECT_FALSE(exists(dir / "store/text.txt")) << "the target this run created is removed";
  EXPECT_EQ(lzhpack({"D", "packed", "text", "1"}, dir / ""), 0);
  EXPECT_EQ(lzhpack({"D", "bad", "text", "1"}, dir / ""), 1);
  EXPECT_EQ(read_file(dir / "store/text.txt"), text) << "cut back to what it held";
  for (const char* link : {"code", "text"}) {
    EXPECT_TRUE(test_support::is_symlink(dir / link)) << link;
  }
  EXPECT_EQ(test_support::list_dir(dir / "store"),
            (std::vector<std::string>{"code.lzh", "text.txt"}));
}

// ---- A text cut short while it is read -------------------------------------------------

// Another process cuts the input short once the encoder is under way: the length field
// would promise more text than the code holds, so the run fails and leaves the output
// empty. The small encoder, which may read the text a second time, fails alike.
TEST(ShrinkingInput, FailsAndLeavesTheOutputEmpty) {
  for (const char* encoder : {"exact", "small"}) {
    SCOPED_TRACE(encoder);
    ScopedEnv variable("LZHPACK_ENCODER", encoder);
    TempDir dir;
    write_file(dir / "in", "line\n" + random_bytes(8'000'000, 5));
    test_support::ChildProcess run(LZHPACK_PATH, {"E", "in", "out", "1"}, dir.path());
    // The output grows once the encoder has read its first blocks.
    ASSERT_TRUE(wait_for([&] { return size_of(dir / "out") > 0; }));
    std::string why_not;
    if (!test_support::resize_file(dir / "in", 1000, &why_not))
      GTEST_SKIP() << "cannot cut short a file that is open here: " << why_not;
    RunResult result = run.wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(read_file(dir / "out"), "");
  }
}

// ---- An output shared with other programs ----------------------------------------------

// A compressed file whose text is large and fails its check only once it is expanded.
std::string large_failing_code(std::size_t text_size) {
  std::string code = compressed(random_bytes(text_size, 9), true);
  code[0] = static_cast<char>(code[0] ^ 1);
  return code;
}

// tamberix appends a reply to the file while lzhpack D expands for it. D touches the file
// only with a whole, checked text: after its failed check the reply is there and nothing
// of D; after a good expansion both are, each whole and on lines of its own.
TEST(SharedOutput, AReplyAppendedMeanwhileIsKept) {
  const std::string old_text = "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\r\n";
  const std::string reply = test_support::crlf("SP F1ABC <F6ZZZ\nRe:/INFO 005\nPas d'info 005\n/EX\n");
  const std::string text = message_text(60000);
  for (bool good : {false, true}) {
    SCOPED_TRACE(good ? "good" : "failing check");
    TempDir dir;
    write_file(dir / "packed", good ? compressed(text, true) : large_failing_code(3'000'000));
    write_file(dir / "MAIL.IN", old_text);
    write_file(dir / "REQUEST.MSG", test_support::crlf("SP F6ZZZ <F1ABC\n/INFO 5\n"));

    test_support::ChildProcess expand(LZHPACK_PATH, {"D", "packed", "MAIL.IN", "1"}, dir.path());
    RunResult replied = test_support::run_program(TAMBERIX_PATH, {"REQUEST.MSG", dir / "", "F6ZZZ"},
                                                  dir.path());
    RunResult expanded = expand.wait();
    EXPECT_EQ(expanded.exit_status, good ? 0 : 1);
    EXPECT_EQ(replied.exit_status, 0);
    EXPECT_EQ(expanded.output + replied.output, "");
    const std::string after = read_file(dir / "MAIL.IN").value_or("");
    if (!good) EXPECT_EQ(after, old_text + reply);
    else EXPECT_TRUE(after == old_text + reply + text || after == old_text + text + reply);
  }
}

// The BBS imports (empties) the file while D waits for the lock another run holds: D
// notes the file's end only once it holds the lock, so it appends to what is there then,
// and a take-back would cut back to that.
TEST(SharedOutput, TheEndIsTakenOnceTheLockIsHeld) {
  if (auto why = test_support::HeldLock::unusable()) GTEST_SKIP() << *why;
  TempDir dir;
  const std::string text = message_text(2000);
  write_file(dir / "packed", compressed(text, true));
  write_file(dir / "out", std::string(100000, 'o') + "\x1a");
  auto lock = std::make_unique<test_support::HeldLock>(dir / "out");
  test_support::ChildProcess expand(LZHPACK_PATH, {"D", "packed", "out", "1"}, dir.path());
  ASSERT_TRUE(wait_for([&] { return lock->waited_for(); }));
  ASSERT_TRUE(test_support::resize_file(dir / "out", 0));
  lock.reset();
  RunResult expanded = expand.wait();
  EXPECT_EQ(expanded.exit_status, 0);
  EXPECT_EQ(read_file(dir / "out"), text);
}

// While the test holds the lock, D waits and writes nothing; it appends once the lock is
// given up. A termination signal during the wait ends it at once, with nothing written.
TEST(SharedOutput, DWaitsForTheLockAndASignalEndsTheWait) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX signals";
  if (auto why = test_support::HeldLock::unusable()) GTEST_SKIP() << *why;
  TempDir dir;
  const std::string text = message_text(2000);
  const std::string old_text = "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\x1a";
  write_file(dir / "packed", compressed(text, true));
  std::vector<int> signals = {0};   // 0: the lock given up
  for (int signal : test_support::termination_signals()) signals.push_back(signal);
  for (int signal : signals) {
    SCOPED_TRACE(signal);
    write_file(dir / "out", old_text);
    test_support::HeldLock lock(dir / "out");
    test_support::ChildProcess expand(LZHPACK_PATH, {"D", "packed", "out", "1"}, dir.path());
    ASSERT_TRUE(wait_for([&] { return lock.waited_for(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(read_file(dir / "out"), old_text) << "nothing written while the lock is held";
    if (signal != 0) {
      ASSERT_TRUE(expand.send_signal(signal));
      RunResult ended = expand.wait();
      EXPECT_EQ(ended.signal, signal);
      EXPECT_EQ(read_file(dir / "out"), old_text);
      continue;
    }
    lock.release();
    RunResult expanded = expand.wait();
    EXPECT_EQ(expanded.exit_status, 0);
    EXPECT_EQ(read_file(dir / "out"), "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\r\n" + text);
  }
}

// A program that appends without the lock (as BBS software does), line by line, while D
// appends a text of several megabytes: every line of theirs is kept whole, and D's text
// is all there, in order.
TEST(SharedOutput, AnotherWriterWithoutTheLockLosesNothing) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a POSIX shell";
  TempDir dir;
  const std::string text = message_text(150000);
  write_file(dir / "packed", compressed(text, false));
  const std::string old_text = "old\r\n";
  constexpr int LINES = 3000;
  for (int round = 0; round < 3; ++round) {
    write_file(dir / "out", old_text);
    test_support::ChildProcess other(
        "/bin/sh", {"-c", "i=0; while [ $i -lt " + std::to_string(LINES) + " ]; do i=$((i+1)); echo \"OTHER $i\" >>out; done"},
        dir.path());
    test_support::ChildProcess expand(LZHPACK_PATH, {"D", "packed", "out"}, dir.path());
    EXPECT_EQ(expand.wait().exit_status, 0);
    EXPECT_EQ(other.wait().exit_status, 0);
    // Taking out each of their lines, in order, leaves exactly ours.
    std::string after = read_file(dir / "out").value_or("");
    std::size_t from = 0;
    for (int i = 1; i <= LINES; ++i) {
      const std::string line = "OTHER " + std::to_string(i) + "\n";
      const std::size_t at = after.find(line, from);
      ASSERT_NE(at, std::string::npos) << "their line " << i << " is lost";
      after.erase(at, line.size());
      from = at;
    }
    // D's text begins a line: a CR LF stands before it when one of their lines came last.
    EXPECT_TRUE(after == old_text + text || after == old_text + "\r\n" + text) << after.size();
  }
}

// ---- Failed writes ---------------------------------------------------------------------

TEST(Lzhpack, FailedWritesEndWithStatusOne) {
  if (!test_support::limits_supported()) GTEST_SKIP() << "needs a file size limit";
  TempDir dir;
  const std::string text = random_bytes(300000, 11);
  write_file(dir / "in", "skipped\n" + text);
  write_file(dir / "packed", compressed(text, true));
  const unsigned long limit = 1000;
  // Encoding: large and small outputs, with and without the CRC word rewritten last,
  // each left empty. The small one fails only when the buffered bytes are flushed.
  EXPECT_EQ(lzhpack({"E", "in", "big", "1"}, dir / "", {{Limit::file_size, limit}}), 1);
  EXPECT_EQ(read_file(dir / "big"), "");
  EXPECT_EQ(lzhpack({"E", "in", "big", "1", "1"}, dir / "", {{Limit::file_size, limit}}), 1);
  EXPECT_EQ(read_file(dir / "big"), "");
  write_file(dir / "small", "skipped\n" + message_text(30));
  EXPECT_EQ(lzhpack({"E", "small", "out", "1"}, dir / "", {{Limit::file_size, 100}}), 1);
  EXPECT_EQ(read_file(dir / "out"), "");
  // Decoding: the output is left as it was, whether the text cannot be expanded at all
  // under the limit, or expanded but not appended whole behind the old content (which
  // ends in an end mark that is written over, and must be back).
  const std::string small_before = "old content\r\n";
  write_file(dir / "out", small_before);
  EXPECT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / "", {{Limit::file_size, limit}}), 1);
  EXPECT_EQ(read_file(dir / "out"), small_before);
  const std::string large_before = std::string(text.size(), 'o') + "\x1a";
  write_file(dir / "out", large_before);
  EXPECT_EQ(lzhpack({"D", "packed", "out", "1"}, dir / "",
                    {{Limit::file_size, static_cast<unsigned long>(text.size() * 3 / 2)}}),
            1);
  EXPECT_EQ(read_file(dir / "out"), large_before);
  EXPECT_FALSE(exists(dir / "new"));
  EXPECT_EQ(lzhpack({"D", "packed", "new", "1"}, dir / "", {{Limit::file_size, limit}}), 1);
  EXPECT_FALSE(exists(dir / "new")) << "not created";
}

// ---- A full disk -----------------------------------------------------------------------

// The output is on a disk that fills up: when even the expanded text does not fit, and
// when it fits but the append does not, D leaves the output as it was (its end mark
// too), or not created; E leaves its output empty.
TEST(FullDisk, LeavesTheOutputAsItWas) {
  std::string why;
  std::unique_ptr<test_support::SmallDisk> disk = test_support::SmallDisk::mount(1 << 20, why);
  if (!disk) GTEST_SKIP() << why;
  TempDir dir;
  write_file(dir / "big", compressed(message_text(40000), true));       // about 2 MB of text
  const std::string text = random_bytes(300'000, 4);
  write_file(dir / "medium", compressed(text, true));
  write_file(dir / "text", "line\n" + random_bytes(2'000'000, 6));

  EXPECT_EQ(lzhpack({"D", dir / "big", "new", "1"}, disk->path()), 1);
  EXPECT_FALSE(exists(*disk / "new"));
  const std::string small_old = "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\x1a";
  write_file(*disk / "small", small_old);
  EXPECT_EQ(lzhpack({"D", dir / "big", "small", "1"}, disk->path()), 1);
  EXPECT_EQ(read_file(*disk / "small"), small_old);
  // 500 KB held; the 300 KB text fits beside it, but not a second time.
  const std::string large_old = std::string(500'000, 'o') + "\x1a";
  write_file(*disk / "large", large_old);
  EXPECT_EQ(lzhpack({"D", dir / "medium", "large", "1"}, disk->path()), 1);
  EXPECT_EQ(read_file(*disk / "large"), large_old);
  EXPECT_EQ(lzhpack({"E", dir / "text", "packed", "1"}, disk->path()), 1);
  EXPECT_EQ(read_file(*disk / "packed"), "");
  EXPECT_EQ(test_support::list_dir(disk->path()), (std::vector<std::string>{"large", "packed", "small"}));
  // With room again, the same run succeeds.
  test_support::remove_path(*disk / "large");
  EXPECT_EQ(lzhpack({"D", dir / "medium", "small", "1"}, disk->path()), 0);
  EXPECT_EQ(read_file(*disk / "small"), "SP F1ABC <F6ZZZ\r\nOld\r\n/EX\r\n" + text);
}

// ---- Memory runs out -------------------------------------------------------------------

// Under ever larger address-space limits, the runs that start either compress the text
// or fail with 1, leaving no output or an empty one, and say nothing. The small encoder,
// when its own storage cannot be had, writes the exact encoder's file (never a larger
// one).
TEST(Memory, AllocationThatFailsEndsQuietlyWith1) {
  if (auto why = test_support::limit_unusable(Limit::address_space)) GTEST_SKIP() << *why;
  constexpr int NOT_STARTED = 127;   // the loader could not map the program
  TempDir dir;
  const std::string text = message_text(20);
  write_file(dir / "in", "line\n" + text);
  for (const lzh::Encoder encoder : {lzh::Encoder::exact, lzh::Encoder::small}) {
    const bool small = encoder == lzh::Encoder::small;
    SCOPED_TRACE(small ? "small" : "exact");
    ScopedEnv variable("LZHPACK_ENCODER", small ? "small" : "exact");
    const std::string wanted = compressed(text, false, encoder);
    int failed = 0;
    bool compressed_whole = false, saw_exact_file = false;
    for (unsigned long kib = 1024; kib < 64 * 1024 && !compressed_whole; kib += 8) {
      test_support::remove_path(dir / "out");
      RunResult result = test_support::run_program(LZHPACK_PATH, {"E", "in", "out", "1"},
                                                   dir.path(), {{Limit::address_space, kib * 1024}});
      if (result.exit_status == NOT_STARTED) continue;
      ASSERT_EQ(result.signal, 0) << kib << " KiB";
      ASSERT_EQ(result.output, "") << kib << " KiB";
      if (result.exit_status == 0) {
        const std::string written = read_file(dir / "out").value_or("");
        compressed_whole = written == wanted;
        if (!compressed_whole) {
          EXPECT_EQ(written, compressed(text, false)) << kib << " KiB";
          saw_exact_file = true;
        }
      } else {
        ASSERT_EQ(result.exit_status, 1) << kib << " KiB";
        EXPECT_EQ(read_file(dir / "out").value_or(""), "") << kib << " KiB";
        ++failed;
      }
    }
    EXPECT_TRUE(compressed_whole);
    EXPECT_GE(failed, 1) << "no limit made an allocation fail";
    EXPECT_TRUE(saw_exact_file || !small) << "no limit left the small encoder without its storage";
  }
}

// ---- Threads cannot be started --------------------------------------------------------

// Under a bound on the tasks of its user, E asked for 8 threads starts what it may (none
// under a bound of 1, two under 3) and leaves the rest of the work to those, or to
// itself: the same bytes as ever, exit 0, nothing said.
TEST(Threads, ThatCannotStartLeaveTheWorkToFewer) {
  if (auto why = test_support::limit_unusable(Limit::processes)) GTEST_SKIP() << *why;
  TempDir dir;
  test_support::set_permissions(dir.path(), 0777);  // for a user id of its own
  const std::string text = message_text(30000);  // several of the match finder's blocks
  write_file(dir / "in", "line\n" + text);
  ScopedEnv threads("LZHPACK_THREADS", "8");
  // LeakSanitizer's check at exit needs a thread of its own, which the bound refuses.
  test_support::NoLeakCheck no_leak_check;
  for (unsigned long tasks : {1ul, 3ul}) {
    test_support::remove_path(dir / "out");
    RunResult result = test_support::run_program(LZHPACK_PATH, {"E", "in", "out", "1"},
                                                 dir.path(), {{Limit::processes, tasks}});
    ASSERT_EQ(result.exit_status, 0) << tasks << " tasks: " << result.output;
    EXPECT_EQ(result.output, "") << tasks << " tasks";
    EXPECT_EQ(read_file(dir / "out"), compressed(text, false)) << tasks << " tasks";
  }
}

// ---- Termination signals at many moments of a long run --------------------------------

// A termination signal (a service stop, a shutdown, Ctrl-C): E ends with its output empty,
// D with its output as it was or holding the whole text, never anything between; and
// either dies of the signal or has finished.

constexpr int MOMENTS = 30;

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
  const std::vector<int> signals = test_support::termination_signals();
  int died = 0, finished = 0;
  for (int i = 0; i < MOMENTS; ++i) {
    const int signal = signals[static_cast<std::size_t>(i) % signals.size()];
    SCOPED_TRACE(testing::Message() << "moment " << i << ", signal " << signal);
    reset();
    test_support::ChildProcess run(LZHPACK_PATH, args, dir.path());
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
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "Windows has no such signals to send";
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
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "Windows has no such signals to send";
  TempDir dir;
  const std::string text = message_text(100000);
  write_file(dir / "in", "header\r\n" + text);
  const std::string whole = compressed(text, false);
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    ScopedEnv setting("LZHPACK_THREADS", threads);
    signal_at_many_moments(
        {"E", "in", "packed", "1"}, dir, [&] { test_support::remove_path(dir / "packed"); },
        [&](const RunResult& result, int) {
          const std::optional<std::string> after = read_file(dir / "packed");
          if (result.signal != 0)
            EXPECT_TRUE(!after || after->empty() || *after == whole) << (after ? after->size() : 0) << " bytes";
          else
            EXPECT_TRUE(after == whole);
        });
  }
}

}  // namespace

// pathline_faults_test.cpp - pathline in a hostile world: killed mid-run, a full disk, a
// write or an open that fails, links, FIFOs, private files, stale temporary files, memory
// running out.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/held_lock.h"
#include "platform/testing/small_disk.h"
#include "tests/pathline_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace pathline_test;
using test_support::RunResult;

// ---- Killed at any moment: the message's name never holds a partial text -----------------

// A message of some megabytes, so a run lasts long enough to be killed in its middle.
std::string large_message() {
  std::string body;
  for (int i = 0; body.size() < 6'000'000; ++i)
    body += "Line " + std::to_string(i) + " of a long bulletin, forwarded from BBS to BBS.\n";
  return crlf(S_LINE_IN + "Hello\n" + routing_lines(30) + body + "/EX\n");
}

// The rewrite of large_message() and how long a run over it takes here.
struct LargeRun {
  std::string original = large_message();
  std::string rewritten;
  std::chrono::steady_clock::duration run_time{};
};

const LargeRun& large_run() {
  static const LargeRun run = [] {
    LargeRun r;
    TempDir dir;
    write_file(dir / "MSG.TXT", r.original);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
    r.run_time = std::chrono::steady_clock::now() - start;
    r.rewritten = read_file(dir / "MSG.TXT").value_or("");
    return r;
  }();
  return run;
}

// Moments spread over a run and past its end: point k of `points` waits k / (points - 3)
// of a measured run. A run on a loaded machine (tests side by side, an emulator) may
// take longer than the one measured, so the last point lets the run finish.
constexpr int POINTS = 16;
bool waits_then_acts(int k, std::chrono::steady_clock::duration run_time) {
  if (k == POINTS - 1) return false;
  std::this_thread::sleep_for(run_time * k / (POINTS - 3));
  return true;
}

TEST(Crash, KillAtAnyMomentLeavesTheWholeOriginalOrTheWholeRewrite) {
  const LargeRun& large = large_run();
  const std::string head = crlf(S_LINE_OUT + "Hello\n" + last_routing_line(30) + "Path: ");
  ASSERT_EQ(large.rewritten.substr(0, head.size()), head);

  int originals = 0, rewrites = 0, left_backups = 0;
  // A kill that lands during LeakSanitizer's check at exit (a run just ending) would
  // leave its tracer to print that it lost the program.
  test_support::NoLeakCheck no_leak_check;
  for (int k = 0; k < POINTS; ++k) {
    TempDir dir;
    write_file(dir / "MSG.TXT", large.original);
    test_support::ChildProcess run(PATHLINE_PATH, {"MSG.TXT"}, dir.path());
    if (waits_then_acts(k, large.run_time)) run.kill();
    RunResult result = run.wait();
    EXPECT_EQ(result.output, "");

    // The name always holds a whole text; beside it a kill may leave the backup (the
    // original, by a second name) and a partial temporary file, nothing else.
    const std::optional<std::string> text = read_file(dir / "MSG.TXT");
    ASSERT_TRUE(text) << "kill point " << k << ": the message's name is gone";
    EXPECT_TRUE(*text == large.original || *text == large.rewritten)
        << "kill point " << k << ": " << text->size() << " bytes under the message's name";
    (*text == large.original ? originals : rewrites)++;
    for (const std::string& name : list_dir(dir.path()))
      EXPECT_TRUE(name == "MSG.TXT" || name == "MSG.TXT.BAK" || name == "MSG.TXT.NEW") << name;
    if (test_support::exists(dir / "MSG.TXT.BAK")) {
      EXPECT_EQ(read_file(dir / "MSG.TXT.BAK"), large.original) << "kill point " << k;
      ++left_backups;
    }
  }
  // The kills met the run in each of its states.
  EXPECT_GE(originals, 1);
  EXPECT_GE(rewrites, 1);
  RecordProperty("kills_mid_run", left_backups);
}

// ---- Termination signals: obeyed once the name holds a whole text ----------------------

class Signal : public ::testing::TestWithParam<int> {};

// A signal at any moment ends the run as it asks (or finds it finished): the name holds
// the original or the rewrite, and nothing of the run is left beside it.
TEST_P(Signal, AtAnyMomentLeavesOneWholeTextAndNothingElse) {
  const int signal = GetParam();
  const LargeRun& large = large_run();
  int originals = 0, rewrites = 0;
  test_support::NoLeakCheck no_leak_check;
  for (int k = 0; k < POINTS; ++k) {
    TempDir dir;
    write_file(dir / "MSG.TXT", large.original);
    test_support::ChildProcess run(PATHLINE_PATH, {"MSG.TXT"}, dir.path());
    if (waits_then_acts(k, large.run_time) && !run.send_signal(signal) && k == 0)
      GTEST_SKIP() << "no signals to send here (Windows)";
    RunResult result = run.wait();
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.signal == signal || (result.signal == 0 && result.exit_status == 0))
        << "point " << k << ": signal " << result.signal << ", status " << result.exit_status;
    EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"}) << "point " << k;
    const std::string text = read_file(dir / "MSG.TXT").value_or("");
    EXPECT_TRUE(text == large.original || text == large.rewritten)
        << "point " << k << ": " << text.size() << " bytes under the message's name";
    (text == large.original ? originals : rewrites)++;
  }
  EXPECT_GE(originals, 1);
  EXPECT_GE(rewrites, 1);
}

INSTANTIATE_TEST_SUITE_P(Termination, Signal,
                         ::testing::ValuesIn(test_support::termination_signals()),
                         [](const auto& info) { return "signal_" + std::to_string(info.param); });

// ---- Another run that holds the message's lock -------------------------------------------

// pathline waits for the run that holds the lock, without changing anything meanwhile;
// once the lock is released, the text appended under it is in the rewrite, nothing cut
// off. A signal during the wait ends the run with nothing changed.
TEST(Lock, RunThatHoldsTheLockIsWaitedFor) {
  const std::string appended = "Appended under the lock\r\n";
  for (bool signalled : {false, true}) {
    TempDir dir;
    write_file(dir / "MSG.TXT", MESSAGE);
    test_support::HeldLock lock(dir / "MSG.TXT");
    test_support::ChildProcess run(PATHLINE_PATH, {"MSG.TXT"}, dir.path());
    // Far longer than a run over this message takes when nothing holds its lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"}) << "pathline did not wait";
    EXPECT_EQ(lock.text(), MESSAGE);
    ASSERT_TRUE(lock.append(appended));
    if (signalled) {
      if (!run.send_signal(SIGTERM)) GTEST_SKIP() << "no signals to send here (Windows)";
      // The signal reaches the run before the lock is free.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    lock.release();
    RunResult result = run.wait();
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"}) << signalled;
    if (signalled) {
      EXPECT_EQ(result.signal, SIGTERM);
      EXPECT_EQ(read_file(dir / "MSG.TXT"), MESSAGE + appended);
    } else {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN + appended);
    }
  }
}

// ---- A full disk -------------------------------------------------------------------------

std::string message_of_about(std::size_t size) {
  std::string body;
  while (body.size() < size) body += "A line of a long bulletin, forwarded from BBS to BBS.\n";
  return crlf(S_LINE_IN + "Hello\n" + routing_lines(30) + body + "/EX\n");
}

struct DiskCase {
  const char* name;
  std::size_t message_size;
  bool full_before;   // the disk has no byte left when the run starts
  int status;
};

class FullDisk : public ::testing::TestWithParam<DiskCase> {};

// On a disk of 1 MiB: a rewrite that does not fit, or a disk that is full from the start,
// ends with 255, the message as it was and nothing left beside it; one that fits is made.
TEST_P(FullDisk, LeavesTheMessageAsItWas) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a private mount namespace with a tmpfs";
  const DiskCase& c = GetParam();
  const std::string original = message_of_about(c.message_size);
  std::string rewritten;
  {
    TempDir roomy;
    write_file(roomy / "MSG.TXT", original);
    ASSERT_EQ(run_pathline(roomy, {"MSG.TXT"}), 0);
    rewritten = *read_file(roomy / "MSG.TXT");
  }
  std::string why_not;
  std::unique_ptr<test_support::SmallDisk> disk = test_support::SmallDisk::mount(1 << 20, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  write_file(*disk / "MSG.TXT", original);
  if (c.full_before) disk->fill("FILLER");
  RunResult result = test_support::run_program(PATHLINE_PATH, {"MSG.TXT"}, disk->path());
  EXPECT_EQ(result.exit_status, c.status);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.output, "");
  const Names left = c.full_before ? Names{"FILLER", "MSG.TXT"} : Names{"MSG.TXT"};
  EXPECT_EQ(list_dir(disk->path()), left);
  EXPECT_EQ(read_file(*disk / "MSG.TXT"), c.status == 0 ? rewritten : original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDisk,
    ::testing::Values(DiskCase{"rewrite_does_not_fit", 700'000, false, 255},
                      DiskCase{"full_from_the_start", 20'000, true, 255},
                      DiskCase{"rewrite_fits", 300'000, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- No message lost after the rename -------------------------------------------------

TEST(Faults, BackupThatCannotBeReadTakesItsNameBack) {
  TempDir dir;
  test_support::make_directories(dir / "MSG.TXT");
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 255);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_TRUE(test_support::is_directory(dir / "MSG.TXT"));
}

TEST(Faults, FailedWriteRestoresTheMessage) {
  if (!test_support::limits_supported()) GTEST_SKIP() << "needs a file-size limit";
  const std::string original = crlf(S_LINE_IN + "Hello\n" + routing_lines(30) +
                                    std::string(6000, 'b') + "\n/EX\n");
  // Limits below and above the 4 KiB that the stream buffers before its first write.
  for (unsigned long limit : {0ul, 100ul, 1000ul, 4096ul}) {
    TempDir dir;
    write_file(dir / "MSG.TXT", original);
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}, {Limit{Limit::file_size, limit}}), 255) << limit;
    expect_message_restored(dir, original);
  }
}

// With descriptors short, the open of the new file (the second open) fails; every run
// that fails so restores the message, and once there are enough the rewrite succeeds.
// The lowest limits stop the program before it starts (the loader needs a descriptor
// too), which leaves the files alone as well.
TEST(Faults, FailedOpenRestoresTheMessage) {
  if (!test_support::limits_supported()) GTEST_SKIP() << "needs a descriptor limit";
  constexpr int NOT_STARTED = 127;
  int failures = 0;
  bool succeeded = false;
  for (unsigned long limit = 3; limit < 32 && !succeeded; ++limit) {
    TempDir dir;
    write_file(dir / "MSG.TXT", MESSAGE);
    test_support::RunResult result = test_support::run_program(
        PATHLINE_PATH, {"MSG.TXT"}, dir.path(), {Limit{Limit::open_files, limit}});
    ASSERT_TRUE(result.exit_status == 0 || result.exit_status == 255 ||
                result.exit_status == NOT_STARTED)
        << limit << ": " << result.exit_status;
    if (result.exit_status != NOT_STARTED) {
      EXPECT_EQ(result.output, "");
    }
    if (result.exit_status == 0) {
      succeeded = true;
      EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
      EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
    } else {
      if (result.exit_status == 255) ++failures;
      expect_message_restored(dir, MESSAGE);
    }
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GE(failures, 1);
}

// ---- A file system without hard links ------------------------------------------------------

// Where the backup cannot be a second link (link() answers EPERM, as on FAT; here the
// kernel's protected hard links refuse a run of another user a link to root's file), it
// is a copy, and the rewrite goes on.
TEST(Backup, CopyWhereLinksAreRefused) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX users and protected hard links";
  if (!test_support::is_root()) GTEST_SKIP() << "needs root, to run pathline as another user";
  if (auto why = test_support::limit_unusable(Limit::processes)) GTEST_SKIP() << *why;
  if (read_file("/proc/sys/fs/protected_hardlinks").value_or("") != "1\n")
    GTEST_SKIP() << "needs protected hard links (fs.protected_hardlinks = 1)";
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  test_support::set_permissions(dir / "MSG.TXT", 0644);
  test_support::set_permissions(dir.path(), 0777);
  // A process limit makes the child take a user id of its own.
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}, {{Limit::processes, 64}}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
}

// ---- The file's identity ---------------------------------------------------------------

TEST(Identity, PermissionsAndOwnerAreKept) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "Windows files carry no POSIX permission bits";
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  test_support::set_permissions(dir / "MSG.TXT", 0600);
  const bool may_give_away = test_support::is_root();
  if (may_give_away) {
    ASSERT_TRUE(test_support::change_owner(dir / "MSG.TXT", {4321, 4322}));
  }
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
  EXPECT_EQ(test_support::permissions(dir / "MSG.TXT"), 0600u);
  if (may_give_away) {
    const std::optional<test_support::Owner> owner = test_support::owner_of(dir / "MSG.TXT");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->user, 4321u);
    EXPECT_EQ(owner->group, 4322u);
  }
}

// The backup protocol gives the message a new file: a second hard link keeps the
// original text (the man page says so).
TEST(Identity, SecondHardLinkKeepsTheOriginal) {
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  std::string why_not;
  if (!test_support::make_hard_link(dir / "MSG.TXT", dir / "COPY.TXT", &why_not))
    GTEST_SKIP() << "no hard links here: " << why_not;
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
  EXPECT_EQ(read_file(dir / "COPY.TXT"), MESSAGE);
}

// A temporary file left by a crash is never touched: the run takes another name.
TEST(Identity, StaleTemporaryFileIsLeftAlone) {
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  write_file(dir / "MSG.TXT.NEW", "left by a crash\r\n");
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
  EXPECT_EQ(read_file(dir / "MSG.TXT.NEW"), "left by a crash\r\n");
  EXPECT_EQ(list_dir(dir.path()), (Names{"MSG.TXT", "MSG.TXT.NEW"}));
}

// ---- Symbolic links --------------------------------------------------------------------

// The file the link names is rewritten, through a backup in its own directory; the link
// stays. A failed write puts that file back.
TEST(Links, TheLinkedFileIsRewrittenAndTheLinkStays) {
  if (test_support::HOST_IS_WINDOWS)
    GTEST_SKIP() << "needs POSIX symbolic links and a file-size limit";
  for (bool fails : {false, true}) {
    TempDir dir;
    test_support::make_directories(dir / "store");
    write_file(dir / "store/REAL.MSG", MESSAGE);
    ASSERT_TRUE(test_support::make_symlink("store/REAL.MSG", dir / "MSG.TXT"));
    std::vector<Limit> limits;
    if (fails) limits.push_back({Limit::file_size, 10});
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}, limits), fails ? 255 : 0);
    EXPECT_TRUE(test_support::is_symlink(dir / "MSG.TXT"));
    EXPECT_EQ(test_support::read_symlink(dir / "MSG.TXT"), "store/REAL.MSG");
    EXPECT_EQ(read_file(dir / "store/REAL.MSG"), fails ? MESSAGE : REWRITTEN) << fails;
    EXPECT_EQ(list_dir(dir / "store"), Names{"REAL.MSG"});
    EXPECT_EQ(list_dir(dir.path()), (Names{"MSG.TXT", "store"}));
  }
}

TEST(Links, DanglingLinkIsNoMessage) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs POSIX symbolic links";
  TempDir dir;
  ASSERT_TRUE(test_support::make_symlink("nowhere.msg", dir / "MSG.TXT"));
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 255);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_TRUE(test_support::is_symlink(dir / "MSG.TXT"));
}

// ---- FIFOs ---------------------------------------------------------------------------

TEST(Fifo, MessageThatIsAFifoIsNeverWaitedOn) {
  for (bool peer : {false, true}) {
    TempDir dir;
    if (!test_support::make_fifo(dir / "MSG.TXT")) GTEST_SKIP() << "needs FIFOs";
    std::unique_ptr<test_support::FifoPeer> holder;
    if (peer) holder = std::make_unique<test_support::FifoPeer>(dir / "MSG.TXT");
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 255) << peer;
    EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"}) << peer;
    EXPECT_TRUE(test_support::is_fifo(dir / "MSG.TXT"));
  }
}

// ---- Memory runs out -------------------------------------------------------------------

// Under ever larger address-space limits, the runs that start either rewrite the message
// or leave it as it was, and say nothing.
TEST(Memory, AllocationThatFailsEndsQuietlyWith255) {
  if (auto why = test_support::limit_unusable(Limit::address_space)) GTEST_SKIP() << *why;
  constexpr int NOT_STARTED = 127;   // the loader could not map the program
  int failed = 0;
  bool rewritten = false;
  for (unsigned long kib = 1024; kib < 64 * 1024 && !rewritten; kib += 8) {
    TempDir dir;
    write_file(dir / "MSG.TXT", MESSAGE);
    RunResult result = test_support::run_program(PATHLINE_PATH, {"MSG.TXT"}, dir.path(),
                                                 {{Limit::address_space, kib * 1024}});
    if (result.exit_status == NOT_STARTED) continue;
    ASSERT_EQ(result.signal, 0) << kib << " KiB";
    ASSERT_EQ(result.output, "") << kib << " KiB";
    if (result.exit_status == 0) {
      rewritten = true;
      EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
    } else {
      ASSERT_EQ(result.exit_status, 255) << kib << " KiB";
      expect_message_restored(dir, MESSAGE);
      ++failed;
    }
  }
  EXPECT_TRUE(rewritten);
  EXPECT_GE(failed, 1) << "no limit made an allocation fail";
}

}  // namespace

// pathline_faults_test.cpp - pathline in a hostile world: killed mid-run, links, FIFOs,
// private files, stale temporary files, memory running out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

TEST(Crash, KillAtAnyMomentLeavesTheWholeOriginalOrTheWholeRewrite) {
  const std::string original = large_message();
  // One run to its end gives the rewrite and the length of a run.
  std::string rewritten;
  std::chrono::steady_clock::duration run_time;
  {
    TempDir dir;
    write_file(dir / "MSG.TXT", original);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
    run_time = std::chrono::steady_clock::now() - start;
    rewritten = *read_file(dir / "MSG.TXT");
    const std::string head = crlf(S_LINE_OUT + "Hello\n" + last_routing_line(30) + "Path: ");
    ASSERT_EQ(rewritten.substr(0, head.size()), head);
  }

  // Kill points spread over the run and past its end. A run on a loaded machine (tests
  // run side by side, or under an emulator) may take longer than the one measured, so the
  // last run is let finish: one point is surely past the end.
  constexpr int POINTS = 16;
  int originals = 0, rewrites = 0, backups_only = 0;
  // A kill that lands during LeakSanitizer's check at exit (a run just ending) would
  // leave its tracer to print that it lost the program.
  test_support::NoLeakCheck no_leak_check;
  for (int k = 0; k < POINTS; ++k) {
    TempDir dir;
    write_file(dir / "MSG.TXT", original);
    test_support::ChildProcess run(PATHLINE_PATH, {"MSG.TXT"}, dir.path().string());
    if (k < POINTS - 1) {
      std::this_thread::sleep_for(run_time * k / (POINTS - 3));
      run.kill();
    }
    RunResult result = run.wait();
    EXPECT_EQ(result.output, "");

    const bool named = test_support::exists(dir / "MSG.TXT");
    const bool backup = test_support::exists(dir / "MSG.TXT.BAK");
    for (const std::string& name : list_dir(dir.path()))
      EXPECT_TRUE(name == "MSG.TXT" || name == "MSG.TXT.BAK" || name == "MSG.TXT.NEW") << name;
    if (backup) {
      EXPECT_EQ(read_file(dir / "MSG.TXT.BAK"), original) << "kill point " << k;
    }
    if (named) {
      const std::string text = *read_file(dir / "MSG.TXT");
      EXPECT_TRUE(text == original || text == rewritten)
          << "kill point " << k << ": " << text.size() << " bytes under the message's name";
      (text == original ? originals : rewrites)++;
    } else {
      EXPECT_TRUE(backup) << "kill point " << k << ": the message is gone";
      ++backups_only;
    }
  }
  // The kills met the run in each of its states.
  EXPECT_GE(originals + backups_only, 1);
  EXPECT_GE(rewrites, 1);
  RecordProperty("kills_mid_run", backups_only);
}

// ---- The file's identity ---------------------------------------------------------------

TEST(Identity, PermissionsAndOwnerAreKept) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files carry no POSIX permission bits";
#else
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  ASSERT_EQ(chmod((dir / "MSG.TXT").c_str(), 0600), 0);
  const bool may_give_away = geteuid() == 0;
  if (may_give_away) {
    ASSERT_EQ(chown((dir / "MSG.TXT").c_str(), 4321, 4322), 0);
  }
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 0);
  EXPECT_EQ(read_file(dir / "MSG.TXT"), REWRITTEN);
  struct stat st;
  ASSERT_EQ(stat((dir / "MSG.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (may_give_away) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
#endif
}

// The backup protocol gives the message a new file: a second hard link keeps the
// original text (the man page says so).
TEST(Identity, SecondHardLinkKeepsTheOriginal) {
  TempDir dir;
  write_file(dir / "MSG.TXT", MESSAGE);
  std::error_code ec;
  std::filesystem::create_hard_link(dir / "MSG.TXT", dir / "COPY.TXT", ec);
  if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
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
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX symbolic links and a file-size limit";
#else
  for (bool fails : {false, true}) {
    TempDir dir;
    std::filesystem::create_directory(dir / "store");
    write_file(dir / "store/REAL.MSG", MESSAGE);
    std::filesystem::create_symlink("store/REAL.MSG", dir / "MSG.TXT");
    std::vector<Limit> limits;
    if (fails) limits.push_back({Limit::file_size, 10});
    EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}, limits), fails ? 255 : 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "MSG.TXT"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "MSG.TXT"), "store/REAL.MSG");
    EXPECT_EQ(read_file(dir / "store/REAL.MSG"), fails ? MESSAGE : REWRITTEN) << fails;
    EXPECT_EQ(list_dir(dir / "store"), Names{"REAL.MSG"});
    EXPECT_EQ(list_dir(dir.path()), (Names{"MSG.TXT", "store"}));
  }
#endif
}

TEST(Links, DanglingLinkIsNoMessage) {
#ifdef _WIN32
  GTEST_SKIP() << "needs POSIX symbolic links";
#else
  TempDir dir;
  std::filesystem::create_symlink("nowhere.msg", dir / "MSG.TXT");
  EXPECT_EQ(run_pathline(dir, {"MSG.TXT"}), 255);
  EXPECT_EQ(list_dir(dir.path()), Names{"MSG.TXT"});
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "MSG.TXT"));
#endif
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
    EXPECT_EQ(std::filesystem::status(dir / "MSG.TXT").type(), std::filesystem::file_type::fifo);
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
    RunResult result = test_support::run_program(PATHLINE_PATH, {"MSG.TXT"}, dir.path().string(),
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

// infoserver_faults_test.cpp - tamberix in a hostile world: links, FIFOs, descriptors and
// memory running out, replies that a file-size limit or a full disk stops, signals, and
// other runs appending to the same mail import file at once.
//
// Every fault is real and met by the program in a child process: a FIFO with and without
// a peer, a dangling link, a descriptor, file-size or address-space limit, several runs at
// once.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/held_lock.h"
#include "platform/testing/small_disk.h"
#include "tests/infoserver_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace tamberix_test;
using test_support::crlf;
using test_support::Limit;
using test_support::RunResult;

// ---- Symbolic links -------------------------------------------------------------------

struct LinkCase {
  const char* name;
  std::optional<std::string> target_before;   // nullopt: the link dangles
  bool reply_fits;                            // false: a file-size limit stops the reply
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class MailImportLink : public Tamberix, public testing::WithParamInterface<LinkCase> {};

// The reply, and its take-back, happen to the file the link names; the link stays.
TEST_P(MailImportLink, TheLinkedFileGetsTheReplyOrIsPutBack) {
  if (!test_support::limits_supported()) GTEST_SKIP() << "needs symbolic links and a file-size limit";
  const LinkCase& c = GetParam();
  test_support::make_directories(dir / "spool");
  if (c.target_before) test_support::write_file(dir / "spool/IMPORT.TXT", *c.target_before);
  ASSERT_TRUE(test_support::make_symlink("spool/IMPORT.TXT", dir / "MAIL.IN"));
  write_text("INFO.001", std::string(c.reply_fits ? 10 : 4000, 'x') + "\n");
  write_request("/INFO 1\n");

  EXPECT_EQ(run({"REQUEST.MSG", dir / "", "F6ZZZ"}, {{Limit::file_size, 2000}}),
            c.reply_fits ? 0 : 255);
  EXPECT_TRUE(test_support::is_symlink(dir / "MAIL.IN"));
  EXPECT_EQ(test_support::read_symlink(dir / "MAIL.IN"), "spool/IMPORT.TXT");
  std::optional<std::string> expected = c.target_before;
  if (c.reply_fits) {
    std::string before = c.target_before.value_or("");
    if (!before.empty() && before.back() == '\x1a') before.pop_back();
    expected = before + crlf(reply("001", std::string(10, 'x') + "\n"));
  }
  EXPECT_EQ(file("spool/IMPORT.TXT"), expected);
  EXPECT_EQ(test_support::list_dir(dir / "spool"),
            expected ? std::vector<std::string>{"IMPORT.TXT"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailImportLink,
    testing::Values(LinkCase{"DanglingLinkTargetCreated", std::nullopt, true},
                    LinkCase{"DanglingLinkTargetRemovedAgain", std::nullopt, false},
                    LinkCase{"TargetAppendedTo", "old\r\n\x1a", true},
                    LinkCase{"TargetPutBack", "old\r\n\x1a", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- One file in two roles, a configuration that is not a file ---------------------------

struct SameFileCase {
  const char* name;
  const char* configuration;   // TAMBERIX.CFG, when there is one
  const char* link;            // MAIL.IN made a symbolic link to this, when given
};

void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

class InfoFileIsTheMailFile : public Tamberix, public testing::WithParamInterface<SameFileCase> {};

// Copied into itself, the info file would grow until the disk is full: that reply is not
// delivered, and the file stays as it was.
TEST_P(InfoFileIsTheMailFile, IsNeverCopiedIntoItself) {
  const SameFileCase& c = GetParam();
  const std::string info = crlf("Opening hours\n/EX\n");
  test_support::write_file(dir / "INFO.001", info);
  if (c.configuration) write_text("TAMBERIX.CFG", c.configuration);
  if (c.link) {
    if (!test_support::make_symlink(c.link, dir / "MAIL.IN"))
      GTEST_SKIP() << "needs symbolic links";
  }
  write_request("/INFO 1\n");
  EXPECT_EQ(run_request(), 255);
  EXPECT_EQ(file("INFO.001"), info);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoFileIsTheMailFile,
    testing::Values(SameFileCase{"ByName", "MAIL INFO.001\n", nullptr},
                    SameFileCase{"ByAnotherLetterCase", "MAIL info.001\n", nullptr},
                    SameFileCase{"ByLink", nullptr, "INFO.001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tamberix, ConfigurationThatIsADirectoryAnswersNothing) {
  test_support::make_directories(dir / "TAMBERIX.CFG");
  write_request("/INFO 1\n");
  EXPECT_EQ(run_request(), 255);
  EXPECT_EQ(mail(), std::nullopt);
}

// ---- FIFOs: no open ever waits --------------------------------------------------------

struct FifoCase {
  const char* name;
  const char* fifo;                  // the file that is a FIFO
  bool peer;                         // another process holds it open
  int exit_status;
  std::optional<std::string> mail;   // MAIL.IN afterwards, when it is not the FIFO
};

void PrintTo(const FifoCase& c, std::ostream* os) { *os << c.name; }

class Fifo : public Tamberix, public testing::WithParamInterface<FifoCase> {};

TEST_P(Fifo, IsNeverWaitedOn) {
  const FifoCase& c = GetParam();
  write_request("/INFO 1\n");
  test_support::remove_path(dir / c.fifo);
  if (!test_support::make_fifo(dir / c.fifo)) GTEST_SKIP() << "needs FIFOs";
  std::unique_ptr<test_support::FifoPeer> peer;
  if (c.peer) peer = std::make_unique<test_support::FifoPeer>(dir / c.fifo);
  EXPECT_EQ(run_request(), c.exit_status);
  if (std::string(c.fifo) != "MAIL.IN") {
    EXPECT_EQ(mail(), c.mail);
  }
  EXPECT_TRUE(test_support::is_fifo(dir / c.fifo));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fifo,
    testing::Values(
        FifoCase{"MessageFile", "REQUEST.MSG", false, 0, std::nullopt},
        FifoCase{"MessageFileWithPeer", "REQUEST.MSG", true, 0, std::nullopt},
        FifoCase{"ConfigurationFileCannotBeRead", "TAMBERIX.CFG", false, 255, std::nullopt},
        FifoCase{"InfoFileCountsAsAbsent", "INFO.001", false, 0, crlf(no_info("001"))},
        FifoCase{"InfoFileWithPeerCountsAsAbsent", "INFO.001", true, 0, crlf(no_info("001"))},
        FifoCase{"MailImportFile", "MAIL.IN", false, 255, std::nullopt},
        FifoCase{"MailImportFileWithPeer", "MAIL.IN", true, 255, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Descriptors run out: an info file that is there is never answered as absent -------

// With too few descriptors some open fails: the configuration file, the message, the
// mail import file, the info file, or the directory read that finds the info file's name
// in another letter case. Every run then either delivers the whole reply with the info
// file's text, or none and ends with 255 (or ends with 0 before reading the message);
// never "Pas d'info" for a file that is there.
TEST_F(Tamberix, InfoFileThatCannotBeOpenedIsNeverAnsweredAsAbsent) {
  if (!test_support::limits_supported()) GTEST_SKIP() << "needs a descriptor limit";
  constexpr int NOT_STARTED = 127;
  for (const char* info_name : {"INFO.030", "info.030"}) {
    int undelivered = 0;
    bool delivered = false;
    for (unsigned long limit = 3; limit < 32 && !delivered; ++limit) {
      TempDir run_dir;
      test_support::write_file(run_dir / info_name, crlf("The text of 30\n"));
      test_support::write_file(run_dir / "MAIL.IN", "old\r\n\x1a");
      test_support::write_file(run_dir / "REQUEST.MSG",
                               crlf(REQUEST_HEADER + "/INFO 30\n" + ROUTING));
      RunResult result = test_support::run_program(TAMBERIX_PATH, {"REQUEST.MSG", run_dir / "", "F6ZZZ"},
                                                   run_dir.path(), {{Limit::open_files, limit}});
      const std::optional<std::string> after = read_file(run_dir / "MAIL.IN");
      if (result.exit_status == NOT_STARTED) continue;   // the loader itself had no descriptor
      EXPECT_EQ(result.output, "") << info_name << ", limit " << limit;
      if (result.exit_status == 0 && after != "old\r\n\x1a") {
        delivered = true;
        EXPECT_EQ(after, "old\r\n" + crlf(reply("030", "The text of 30\n"))) << info_name << ", limit " << limit;
      } else {
        EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 255) << result.exit_status;
        EXPECT_EQ(after, "old\r\n\x1a") << info_name << ", limit " << limit;
        if (result.exit_status == 255) ++undelivered;
      }
    }
    EXPECT_TRUE(delivered) << info_name;
    EXPECT_GE(undelivered, 1) << info_name << ": no limit made a reply fail";
  }
}

// ---- Memory runs out: nothing from the runtime on the screen ---------------------------

// Under ever larger address-space limits, the runs that start either deliver or fail
// with 255 and say nothing (the C++ runtime would print "terminate called ..." and abort).
TEST_F(Tamberix, AllocationThatFailsEndsQuietlyWith255) {
  if (auto why = test_support::limit_unusable(Limit::address_space)) GTEST_SKIP() << *why;
  constexpr int NOT_STARTED = 127;   // the loader could not map the program
  write_text("INFO.031", "Thirty-one\n");
  write_request("/INFO 31\n");
  int failed = 0;
  bool delivered = false, mapped = false;
  for (unsigned long kib = 1024; kib < 64 * 1024 && !delivered; kib += 8) {
    test_support::remove_path(dir / "MAIL.IN");
    RunResult result = test_support::run_program(TAMBERIX_PATH, {"REQUEST.MSG", dir / "", "F6ZZZ"},
                                                 dir.path(), {{Limit::address_space, kib * 1024}});
    // Below the size of the program and its loader the kernel ends the exec itself with
    // SIGSEGV, before the program's first instruction; any later signal is the program's.
    if (!mapped && result.signal == SIGSEGV) continue;
    mapped = true;
    if (result.exit_status == NOT_STARTED) continue;
    ASSERT_EQ(result.signal, 0) << kib << " KiB";
    ASSERT_EQ(result.output, "") << kib << " KiB";
    if (result.exit_status == 0) {
      delivered = mail().has_value();
      if (delivered) {
        EXPECT_EQ(mail(), crlf(reply("031", "Thirty-one\n")));
      }
    } else {
      ASSERT_EQ(result.exit_status, 255) << kib << " KiB";
      EXPECT_FALSE(mail().has_value()) << kib << " KiB";
      ++failed;
    }
  }
  EXPECT_TRUE(delivered);
  EXPECT_GE(failed, 1) << "no limit made an allocation fail";
}

// ---- Several runs at once on one mail import file --------------------------------------

// Runs with large info files append to one file at the same time; some of them fail
// under a file-size limit and take their reply back. Afterwards the file is the old text
// followed by the replies of the runs that succeeded, each reply whole and contiguous,
// each run's replies in their order; nothing of the failed runs, nothing lost. Without
// an old file, a failing run may create it and remove it again while others wait for
// its lock: they must append to the file the name then holds.
class ConcurrentRuns : public Tamberix, public testing::WithParamInterface<bool> {};

TEST_P(ConcurrentRuns, NeverInterleaveOrTakeBackAnotherRunsReply) {
  constexpr int RUNS = 8;
  const bool limits = test_support::limits_supported();
  std::vector<std::string> bodies;
  for (int n = 40; n < 42; ++n) {
    std::string body;
    for (int line = 0; body.size() < 150000; ++line)
      body += "Info " + std::to_string(n) + " line " + std::to_string(line) + "\n";
    write_text("INFO.0" + std::to_string(n), body);
    bodies.push_back(body);
  }
  const bool old_file = GetParam();
  const std::string old_text = old_file ? "old reply\r\n/EX\r\n" : "";
  if (old_file) test_support::write_file(dir / "MAIL.IN", old_text);

  std::vector<std::vector<std::string>> expected(RUNS);   // each run's replies, in order
  std::vector<std::unique_ptr<test_support::ChildProcess>> runs;
  for (int i = 0; i < RUNS; ++i) {
    const std::string from = "F1AA" + std::to_string(i);
    const std::string name = "REQ" + std::to_string(i) + ".MSG";
    write_text(name, "SP F6ZZZ <" + from + "\n/INFO 40 41\nR:1 @F6AAA.FRA.EU\n");
    // Every third run cannot grow the file past 100 kB: its replies are taken back.
    const bool fails = limits && i % 3 == 1;
    if (!fails) {
      for (int k = 0; k < 2; ++k)
        expected[i].push_back(crlf("SP " + from + " @F6AAA.FRA.EU <F6ZZZ\nRe:/INFO 0" +
                                   std::to_string(40 + k) + "\n" + bodies[k] + "/EX\n"));
    }
    std::vector<Limit> limit;
    if (fails) limit.push_back({Limit::file_size, 100000});
    runs.push_back(std::make_unique<test_support::ChildProcess>(
        TAMBERIX_PATH, std::vector<std::string>{name, dir / "", "F6ZZZ"}, dir.path(), limit));
  }
  for (int i = 0; i < RUNS; ++i) {
    RunResult result = runs[i]->wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.exit_status, expected[i].empty() ? 255 : 0) << "run " << i;
  }

  const std::string all = mail().value_or("");
  ASSERT_EQ(all.substr(0, old_text.size()), old_text);
  std::size_t at = old_text.size();
  std::vector<std::size_t> next(RUNS, 0);
  while (at < all.size()) {
    int found = -1;
    for (int i = 0; i < RUNS && found < 0; ++i) {
      if (next[i] < expected[i].size() && all.compare(at, expected[i][next[i]].size(), expected[i][next[i]]) == 0)
        found = i;
    }
    ASSERT_GE(found, 0) << "no whole reply starts at byte " << at << " of " << all.size();
    at += expected[found][next[found]++].size();
  }
  for (int i = 0; i < RUNS; ++i) EXPECT_EQ(next[i], expected[i].size()) << "replies of run " << i;
}

INSTANTIATE_TEST_SUITE_P(OldFile, ConcurrentRuns, testing::Bool(),
                         [](const auto& info) { return info.param ? "Present" : "Absent"; });

// ---- Replies that cannot be delivered whole ---------------------------------------------

class Undeliverable : public Tamberix {
 protected:
  void SetUp() override {
    if (!test_support::limits_supported()) GTEST_SKIP() << "needs a file-size limit";
    write_text("INFO.020", std::string(4000, 'L') + "\n");  // too long to append
    write_text("INFO.021", "short\n");
  }
  // A limit that lets the short replies in but not the long one.
  int run_limited() { return run({"REQUEST.MSG", dir / "", "F6ZZZ"}, {{Limit::file_size, 2000}}); }
};

TEST_F(Undeliverable, ExistingFileStaysByteIdentical) {
  const std::string before = "SB ALL <X\r\nOld\r\n/EX\r\n";
  test_support::write_file(dir / "MAIL.IN", before);
  write_request("/INFO 20\n");
  EXPECT_EQ(run_limited(), 255);
  EXPECT_EQ(mail(), before);
}

TEST_F(Undeliverable, FileTheReplyWouldHaveCreatedIsRemoved) {
  write_request("/INFO 20\n");
  EXPECT_EQ(run_limited(), 255);
  EXPECT_FALSE(mail().has_value());
}

TEST_F(Undeliverable, CtrlZEndMarkIsPutBack) {
  const std::string before = "SB ALL <X\r\n/EX\r\n\x1a";
  test_support::write_file(dir / "MAIL.IN", before);
  write_request("/INFO 20\n");
  EXPECT_EQ(run_limited(), 255);
  EXPECT_EQ(mail(), before);
}

// The file sits at the limit: not one byte can be added. The end mark must still be
// there afterwards (a reply that cut it off first could not write it back).
TEST_F(Undeliverable, CtrlZEndMarkStaysWhenTheFileCannotGrow) {
  const std::string before = "SB ALL <X\r\n/EX\r\n\x1a";
  test_support::write_file(dir / "MAIL.IN", before);
  write_request("/INFO 21\n");
  EXPECT_EQ(run({"REQUEST.MSG", dir / "", "F6ZZZ"}, {{Limit::file_size, static_cast<unsigned long>(before.size())}}), 255);
  EXPECT_EQ(mail(), before);
}

TEST_F(Undeliverable, OtherNumbersAreStillAnswered) {
  test_support::write_file(dir / "MAIL.IN", "old\r\n\x1a");
  write_request("/INFO 21 20 21\n");
  EXPECT_EQ(run_limited(), 255);
  EXPECT_EQ(mail(), "old\r\n" + crlf(reply("021", "short\n") + reply("021", "short\n")));
}

// ---- A full disk ---------------------------------------------------------------------------

struct DiskCase {
  const char* name;
  std::size_t info_size;
  bool full_before;   // the disk has no byte left when the run starts
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public Tamberix, public testing::WithParamInterface<DiskCase> {};

// The mail import file is on a disk of 1 MiB: a reply that does not fit, or a disk full
// from the start, leaves the file as it was, its end mark too (255); one that fits lands
// whole after the old text.
TEST_P(FullDisk, LeavesTheMailFileAsItWas) {
  const DiskCase& c = GetParam();
  std::string why_not;
  std::unique_ptr<test_support::SmallDisk> disk = test_support::SmallDisk::mount(1 << 20, why_not);
  if (!disk) GTEST_SKIP() << why_not;
  std::string body;
  for (int i = 0; body.size() < c.info_size; ++i) body += "Info line " + std::to_string(i) + "\n";
  write_text("INFO.001", body);
  write_request("/INFO 1\n");
  // Whole pages, so that a full disk has not a byte of room left in the file's last one.
  std::string old_text = "SP F1ABC <F6ZZZ\r\n";
  old_text += std::string(8192 - old_text.size() - 6, 'o') + "\r\n/EX\x1a";
  test_support::write_file(*disk / "MAIL.IN", old_text);
  if (c.full_before) disk->fill("FILLER");
  const bool fits = !c.full_before && c.info_size < 500'000;
  EXPECT_EQ(run({"REQUEST.MSG", *disk / "", "F6ZZZ"}), fits ? 0 : 255);
  EXPECT_EQ(read_file(*disk / "MAIL.IN"),
            fits ? old_text.substr(0, old_text.size() - 1) + "\r\n" + crlf(reply("001", body))
                 : old_text);
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk,
                         testing::Values(DiskCase{"reply_does_not_fit", 2'000'000, false},
                                         DiskCase{"full_from_the_start", 100, true},
                                         DiskCase{"reply_fits", 300'000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Termination signals: the file as before, or with the whole reply ---------------------

// A reply of some megabytes, so that a run lasts long enough to be signalled in its middle;
// it goes to the file in several pieces.
std::string long_info_text() {
  std::string body;
  for (int i = 0; body.size() < 5'000'000; ++i)
    body += "Line " + std::to_string(i) + " of the station's long info file.\n";
  return body;
}

class TerminationSignal : public testing::TestWithParam<int> {};

TEST_P(TerminationSignal, LeavesTheMailFileAsBeforeOrWithTheWholeReply) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "no signals to send here (Windows)";
  const int signal = GetParam();
  const std::string body = long_info_text();
  const std::string old_text = "SP X <Y\r\nOld\r\n/EX\r\n\x1a";
  const std::string whole =
      old_text.substr(0, old_text.size() - 1) + crlf(reply("001", body));
  auto prepare = [&](const TempDir& dir) {
    test_support::write_file(dir / "INFO.001", crlf(body));
    test_support::write_file(dir / "REQUEST.MSG",
                             crlf(REQUEST_HEADER + "/INFO 1\n" + ROUTING + "/EX\n"));
    test_support::write_file(dir / "MAIL.IN", old_text);
  };
  std::chrono::steady_clock::duration run_time;
  {
    TempDir dir;
    prepare(dir);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(test_support::run_program(TAMBERIX_PATH, {"REQUEST.MSG", dir / "", "F6ZZZ"},
                                        dir.path())
                  .exit_status,
              0);
    run_time = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(read_file(dir / "MAIL.IN"), whole);
  }
  constexpr int POINTS = 12;
  int before = 0, after = 0;
  test_support::NoLeakCheck no_leak_check;
  for (int k = 0; k < POINTS; ++k) {
    TempDir dir;
    prepare(dir);
    test_support::ChildProcess child(TAMBERIX_PATH, {"REQUEST.MSG", dir / "", "F6ZZZ"},
                                     dir.path());
    std::this_thread::sleep_for(run_time * k / (POINTS - 2));
    child.send_signal(signal);
    RunResult result = child.wait();
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(result.signal == signal || result.exit_status == 0)
        << "point " << k << ": status " << result.exit_status << ", signal " << result.signal;
    std::optional<std::string> now = read_file(dir / "MAIL.IN");
    ASSERT_TRUE(now == old_text || now == whole)
        << "point " << k << ": " << (now ? now->size() : 0) << " bytes";
    (now == old_text ? before : after)++;
  }
  // Points spread over the run meet it on both sides of its one change.
  EXPECT_GT(before, 0);
  EXPECT_GT(after, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignal,
                         testing::ValuesIn(test_support::termination_signals()),
                         [](const auto& info) {
                           return std::string(test_support::termination_signal_name(info.param));
                         });

// ---- Other writers ---------------------------------------------------------------------

// BBS software that appends to the mail import file without taking the lock, line by
// line, while a reply is written: every one of its lines is still there afterwards, and
// the reply (under one piece) stands whole between two of them.
TEST_F(Tamberix, AppenderWithoutTheLockIsNeverWrittenOver) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "needs a POSIX shell as the other writer";
  std::string body;
  for (int i = 0; body.size() < 600'000; ++i) body += "Info line " + std::to_string(i) + "\n";
  write_text("INFO.001", body);
  write_request("/INFO 1\n");
  test_support::write_file(dir / "MAIL.IN", "");
  // It appends until told to stop, then says how many lines it wrote.
  test_support::ChildProcess other(
      "/bin/sh",
      {"-c", "i=0; while [ ! -e STOP ]; do printf 'Other %06d\\r\\n' $i >> MAIL.IN; "
             "i=$((i+1)); done; echo $i > COUNT"},
      dir.path());
  constexpr int RUNS = 5;
  for (int runs = 0; runs < RUNS; ++runs) EXPECT_EQ(run_request(), 0);
  test_support::write_file(dir / "STOP", "");
  ASSERT_EQ(other.wait().exit_status, 0);

  std::string all = mail().value_or("");
  const std::string one_reply = crlf(reply("001", body));
  for (int runs = 0; runs < RUNS; ++runs) {
    std::size_t at = all.find(one_reply);
    ASSERT_NE(at, std::string::npos) << "reply " << runs << " is not whole";
    all.erase(at, one_reply.size());
  }
  const int lines = std::stoi(file("COUNT").value_or("0"));
  EXPECT_GT(lines, 0);
  std::string others;
  for (int i = 0; i < lines; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "Other %06d\r\n", i);
    others += line;
  }
  EXPECT_EQ(all, others);
}

// A run that holds the lock (another tamberix, lzhpack D) is waited for; a signal during
// the wait ends the run with nothing written.
class HeldLock : public Tamberix, public testing::WithParamInterface<bool> {};

TEST_P(HeldLock, IsWaitedForAndASignalDuringTheWaitWritesNothing) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "no signals to send here (Windows)";
  const bool signalled = GetParam();
  write_request("/INFO 1\n");
  const std::string old_text = "old\r\n";
  test_support::write_file(dir / "MAIL.IN", old_text);
  test_support::HeldLock lock(dir / "MAIL.IN");
  test_support::ChildProcess child(TAMBERIX_PATH, {"REQUEST.MSG", dir / "", "F6ZZZ"},
                                   dir.path());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(mail(), old_text);
  if (signalled) {
    EXPECT_TRUE(child.send_signal(SIGTERM));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  lock.release();
  RunResult result = child.wait();
  if (signalled) {
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(mail(), old_text);
  } else {
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(mail(), old_text + crlf(no_info("001")));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldLock, testing::Bool(),
                         [](const auto& info) { return info.param ? "Signalled" : "Released"; });

}  // namespace

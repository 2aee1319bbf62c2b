// platform_locked_append_test.cpp - the locked append to a shared file and its take-back:
// the main paths, every host call of them failed in turn, and the lock's two races
// played at the moment they happen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/locked_append.h"
#include "platform/testing/held_lock.h"
#include "tests/support/host_faults.h"
#include "tests/support/test_support.h"

using platform::DosPath;
using test_support::HeldLock;
using test_support::Fault;
using test_support::HostCall;
using test_support::HostFaults;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

namespace {

const std::string REPLY = "AB";

// One run's append of REPLY to `path`; taken back when a step fails, as the programs do.
bool append_reply(const std::string& path) {
  platform::LockedAppend out;
  if (out.open(DosPath(path)) && out.append(REPLY) && out.finish()) return true;
  out.take_back();
  return false;
}

struct Shape {
  const char* name;
  std::optional<std::string> before;   // nullopt: no file yet
  std::string after;
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

class Appended : public testing::TestWithParam<Shape> {};

// The reply begins a line and goes over a last Ctrl-Z; taken back after it was complete,
// the file is as it was, to the byte (or gone, when the run made it).
TEST_P(Appended, BeginsALineCoversTheEndMarkAndIsTakenBackWhole) {
  const Shape& c = GetParam();
  TempDir dir;
  const std::string path = dir / "MAIL.IN";
  if (c.before) write_file(path, *c.before);
  EXPECT_TRUE(append_reply(path));
  EXPECT_EQ(read_file(path), c.after);

  if (c.before) write_file(path, *c.before);
  else test_support::remove_path(path);
  platform::LockedAppend out;
  ASSERT_TRUE(out.open(DosPath(path)));
  EXPECT_EQ(out.created(), !c.before);
  ASSERT_TRUE(out.append(REPLY));
  ASSERT_TRUE(out.finish());
  out.take_back();
  EXPECT_EQ(read_file(path), c.before);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Appended,
    testing::Values(Shape{"new_file", std::nullopt, "AB"}, Shape{"empty", "", "AB"},
                    Shape{"line_end", "x\r\n", "x\r\nAB"}, Shape{"no_line_end", "x", "x\r\nAB"},
                    Shape{"end_mark", "x\r\n\x1A", "x\r\nAB"},
                    Shape{"end_mark_no_line_end", "x\x1A", "x\r\nAB"},
                    Shape{"only_an_end_mark", "\x1A", "AB"}));

struct StepCase {
  const char* name;
  std::optional<std::string> before;   // nullopt: no file yet
  std::vector<Fault> faults;
  bool delivered;
  std::optional<std::string> after;   // nullopt: no file left
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FailedStep : public testing::TestWithParam<StepCase> {};

// "x" and a Ctrl-Z: the append reads the last two bytes, adds a line end (its first byte
// held back for the mark), the reply, then writes the mark over and syncs.
const std::string MARKED = "x\x1A";
const std::string MARKED_REPLIED = "x\r\nAB";

TEST_P(FailedStep, LeavesTheFileAsItWasOrAsTheCaseSays) {
  const StepCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "MAIL.IN";
  if (c.before) write_file(path, *c.before);
  bool delivered = false;
  {
    HostFaults faults;
    faults.fail(c.faults);
    delivered = append_reply(path);
    EXPECT_EQ(faults.unmet(c.faults), "") << "never failed";
  }
  EXPECT_EQ(delivered, c.delivered);
  EXPECT_EQ(read_file(path), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedStep,
    testing::Values(
        StepCase{"open", MARKED, {{HostCall::open_for_append, 1}}, false, MARKED},
        StepCase{"lock", MARKED, {{HostCall::try_lock_exclusive, 1}}, false, MARKED},
        // A file that cannot be measured or told still named is opened afresh.
        StepCase{"size_then_again", MARKED, {{HostCall::regular_size, 1}}, true, MARKED_REPLIED},
        StepCase{"still_named_then_again", MARKED, {{HostCall::still_named, 1}}, true,
                 MARKED_REPLIED},
        StepCase{"still_named_never", MARKED, {{HostCall::still_named, 1, 100}}, false, MARKED},
        StepCase{"last_byte", MARKED, {{HostCall::read_byte_at, 1}}, false, MARKED},
        StepCase{"byte_before_the_mark", MARKED, {{HostCall::read_byte_at, 2}}, false, MARKED},
        StepCase{"line_end", MARKED, {{HostCall::append_bytes, 1}}, false, MARKED},
        StepCase{"reply_half_in", MARKED, {{HostCall::append_bytes, 2}}, false, MARKED},
        StepCase{"over_the_mark", MARKED, {{HostCall::write_byte_at, 1}}, false, MARKED},
        StepCase{"sync", MARKED, {{HostCall::sync_descriptor, 1}}, false, MARKED},
        // The take-back's own steps: the mark goes back first, within the old length.
        StepCase{"sync_then_mark_back", MARKED,
                 {{HostCall::sync_descriptor, 1}, {HostCall::write_byte_at, 2}}, false, "x\r"},
        StepCase{"sync_then_cut", MARKED, {{HostCall::sync_descriptor, 1}, {HostCall::cut_to, 1}},
                 false, "x\x1A\nAB"},
        // Not measured, the file may hold another program's bytes: it stays as it is.
        StepCase{"sync_then_measure", MARKED,
                 {{HostCall::sync_descriptor, 1}, {HostCall::regular_size, 2}}, false,
                 MARKED_REPLIED},
        StepCase{"new_open", std::nullopt, {{HostCall::open_for_append, 1}}, false, std::nullopt},
        // Created before the lock failed: the empty file stays (nobody's lock yet tells
        // whether another run has opened it meanwhile).
        StepCase{"new_lock", std::nullopt, {{HostCall::try_lock_exclusive, 1}}, false, ""},
        StepCase{"new_reply_half_in", std::nullopt, {{HostCall::append_bytes, 1}}, false,
                 std::nullopt},
        StepCase{"new_sync", std::nullopt, {{HostCall::sync_descriptor, 1}}, false, std::nullopt},
        StepCase{"new_directory_flush", std::nullopt, {{HostCall::flush_directory, 1}}, false,
                 std::nullopt},
        StepCase{"new_directory_flush_then_still_named", std::nullopt,
                 {{HostCall::flush_directory, 1}, {HostCall::still_named, 2}}, false, REPLY},
        StepCase{"new_directory_flush_then_remove", std::nullopt,
                 {{HostCall::flush_directory, 1}, {HostCall::remove, 1}}, false, REPLY}));

// ---- The lock's races, each played at its moment through the table -------------------

// What the other run does, and where.
std::string race_path;
std::string race_text;
const platform::host::Calls* host = nullptr;

// Another run takes the lock between this run's creating the file and its locking it,
// and appends.
bool appended_before_our_lock(int fd, bool& locked) {
  if (!race_text.empty()) {
    HeldLock other(race_path);
    EXPECT_TRUE(other.append(race_text));
    race_text.clear();
  }
  return host->try_lock_exclusive(fd, locked);
}

TEST(LockRace, TextAppendedBetweenTheCreateAndTheLockIsKeptByTheTakeBack) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "complete" : "taken back");
    TempDir dir;
    race_path = dir / "MAIL.IN";
    race_text = "SP OTHER\r\n";
    HostFaults faults;
    host = &faults.saved();
    faults.calls().try_lock_exclusive = appended_before_our_lock;
    platform::LockedAppend out;
    ASSERT_TRUE(out.open(DosPath(race_path)));
    EXPECT_FALSE(out.created());   // the file is the other run's too
    ASSERT_TRUE(out.append(REPLY));
    if (complete) {
      EXPECT_TRUE(out.finish());
      out.release();
    } else {
      out.take_back();
    }
    EXPECT_EQ(read_file(race_path), complete ? "SP OTHER\r\nAB" : "SP OTHER\r\n");
  }
}

HeldLock* held = nullptr;

// While this run waits for the lock, the name is given to a new file and the lock let go.
bool renamed_while_waiting(int fd) {
  if (held != nullptr) {
    write_file(race_path + ".new", race_text);
    test_support::rename_path(race_path + ".new", race_path);
    held->release();
    held = nullptr;
  }
  return host->lock_exclusive(fd);
}

TEST(LockRace, NameGivenToAnotherFileDuringTheWaitGetsTheReply) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "a file open here cannot be renamed over";
  TempDir dir;
  race_path = dir / "MAIL.IN";
  race_text = "new\r\n";
  write_file(race_path, "old\r\n");
  ASSERT_TRUE(test_support::make_hard_link(race_path, dir / "old"));
  HeldLock lock(race_path);
  held = &lock;
  HostFaults faults;
  host = &faults.saved();
  faults.calls().lock_exclusive = renamed_while_waiting;
  EXPECT_TRUE(append_reply(race_path));
  EXPECT_EQ(held, nullptr) << "the run never waited";
  EXPECT_EQ(read_file(race_path), "new\r\nAB");
  EXPECT_EQ(read_file(dir / "old"), "old\r\n");
}

}  // namespace

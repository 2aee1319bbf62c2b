// platform_message_replace_test.cpp - pathline's rewrite of a message beside itself, each
// host call of it failed in turn: the message and the names left in its directory.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>


#include "pathline/pathline.h"
#include "platform/dos_file.h"
#include "tests/support/host_faults.h"
#include "tests/support/test_support.h"

using test_support::crlf;
using test_support::Fault;
using test_support::HostCall;
using test_support::HostFaults;
using test_support::list_dir;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using Names = std::vector<std::string>;

namespace {

const std::string MESSAGE = crlf(
    "SP F6ABC @ F6XYZ.FRA.EU < F1DEF\n"
    "subject\n"
    "R:231221/0300Z @:ONE.AA.BB #:1\n"
    "R:231221/0200Z @:TWO #:2\n"
    "body\n");
const std::string NAME = "12345.MSG";

// One run of pathline in this process, on the message at `path`.
int rewrite(const std::string& path) {
  platform::forget_lookups();
  const std::string_view args[] = {path};
  return pathline::run(args);
}

// The message as a run that meets no fault leaves it.
const std::string& rewritten() {
  static const std::string text = [] {
    TempDir dir;
    write_file(dir / NAME, MESSAGE);
    EXPECT_EQ(rewrite(dir / NAME), pathline::EXIT_DONE);
    return *read_file(dir / NAME);
  }();
  return text;
}

struct StepCase {
  const char* name;
  std::vector<Fault> faults;
  bool without_links;   // as on a file system without hard links (FAT)
  int status;
  bool rewritten;       // the message holds the new text (else the old one)
  Names left;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

const Names ALONE = {NAME};
const Names WITH_BACKUP = {NAME, NAME + ".BAK"};
constexpr int DONE = pathline::EXIT_DONE, FAILED = pathline::EXIT_FAILED;

class FailedStep : public testing::TestWithParam<StepCase> {};

TEST_P(FailedStep, LeavesAWholeTextUnderTheName) {
  const StepCase& c = GetParam();
  ASSERT_NE(rewritten(), MESSAGE);
  TempDir dir;
  write_file(dir / NAME, MESSAGE);
  int status = 0;
  {
    HostFaults faults;
    if (c.without_links) faults.without_hard_links();
    faults.fail(c.faults);
    status = rewrite(dir / NAME);
    EXPECT_EQ(faults.unmet(c.faults), "") << "never failed";
  }
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(read_file(dir / NAME), c.rewritten ? rewritten() : MESSAGE);
  EXPECT_EQ(list_dir(dir.path()), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedStep,
    testing::Values(
        StepCase{"no_fault", {}, false, DONE, true, ALONE},
        StepCase{"open", {{HostCall::open_shared_for_reading, 1}}, false, FAILED, false, ALONE},
        StepCase{"lock", {{HostCall::lock_exclusive, 1}}, false, FAILED, false, ALONE},
        // Not told still named after the wait: opened and locked afresh.
        StepCase{"still_named_then_again", {{HostCall::still_named, 1}}, false, DONE, true, ALONE},
        StepCase{"backup_link", {{HostCall::link_no_replace, 1}}, false, FAILED, false, ALONE},
        StepCase{"backup_copy", {}, true, DONE, true, ALONE},
        StepCase{"backup_copy_create", {{HostCall::create_new, 1}}, true, FAILED, false, ALONE},
        StepCase{"backup_copy_flush", {{HostCall::sync_descriptor, 1}}, true, FAILED, false, ALONE},
        // A .NEW that cannot be made is skipped for the next name; ten are tried.
        StepCase{"new_file_first_name", {{HostCall::create_new, 1}}, false, DONE, true, ALONE},
        StepCase{"new_file_every_name", {{HostCall::create_new, 1, 10}}, false, FAILED, false,
                 ALONE},
        StepCase{"permissions", {{HostCall::copy_permissions, 1}}, false, FAILED, false, ALONE},
        StepCase{"flush", {{HostCall::sync_descriptor, 1}}, false, FAILED, false, ALONE},
        StepCase{"rename", {{HostCall::replace_file, 1}}, false, FAILED, false, ALONE},
        StepCase{"rename_then_new_file_stays",
                 {{HostCall::replace_file, 1}, {HostCall::remove, 1}}, false, FAILED, false,
                 {NAME, NAME + ".NEW"}},
        StepCase{"directory_flush", {{HostCall::flush_directory, 1}}, false, FAILED, true,
                 WITH_BACKUP},
        StepCase{"backup_delete", {{HostCall::remove, 1}}, false, FAILED, true, WITH_BACKUP},
        StepCase{"second_directory_flush", {{HostCall::flush_directory, 2}}, false, FAILED, true,
                 ALONE}));

const platform::host::Calls* host = nullptr;

// The new file is made, but every write to it fails as on a full disk.
std::FILE* new_file_on_a_full_disk(const std::string& path) {
  std::FILE* file = host->create_new(path);
  if (file != nullptr) test_support::fill_up_writes_of(file);
  return file;
}

TEST(FailedWrite, LeavesTheOldTextAndNothingBeside) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "no full device";
  if (!test_support::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  write_file(dir / NAME, MESSAGE);
  int status = 0;
  {
    HostFaults faults;
    host = &faults.saved();
    faults.calls().create_new = new_file_on_a_full_disk;
    status = rewrite(dir / NAME);
  }
  EXPECT_EQ(status, FAILED);
  EXPECT_EQ(read_file(dir / NAME), MESSAGE);
  EXPECT_EQ(list_dir(dir.path()), ALONE);
}

// A message reached through a link whose target's spelling holds a backslash, which on
// POSIX is part of a name: the backup and the new file go beside the target as it is
// spelled, never split at the backslash.
TEST(BackslashInAName, IsKeptThroughTheRewrite) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "a backslash separates directories here";
  for (const auto& [directory, file] : {std::pair<std::string, std::string>{"", "odd\\name.msg"},
                                        std::pair<std::string, std::string>{"a\\b", NAME}}) {
    SCOPED_TRACE(directory + " " + file);
    TempDir dir;
    const std::string target_dir = dir / directory;
    test_support::make_directories(target_dir);
    write_file(test_support::join(target_dir, file), MESSAGE);
    const std::string target = directory.empty() ? file : directory + "/" + file;
    ASSERT_TRUE(test_support::make_symlink(target, dir / "MSG"));
    EXPECT_EQ(rewrite(dir / "MSG"), DONE);
    EXPECT_EQ(read_file(test_support::join(target_dir, file)), rewritten());
    EXPECT_TRUE(test_support::is_symlink(dir / "MSG"));
    if (directory.empty()) {
      EXPECT_EQ(list_dir(dir.path()), (Names{"MSG", file}));
    } else {
      EXPECT_EQ(list_dir(target_dir), Names{file});
      EXPECT_EQ(list_dir(dir.path()), (Names{"MSG", directory}));
    }
  }
}

}  // namespace

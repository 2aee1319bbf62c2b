// platform_lookup_test.cpp - names found ignoring letter case in a directory of thousands,
// each directory read at most once per run, and what the run changes seen at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/message_replace.h"
#include "tests/support/test_support.h"

using platform::DosPath;
using platform::HostPath;
using test_support::TempDir;
using test_support::write_file;

namespace {

// On Windows the system finds the name itself.
constexpr std::uint64_t READS_OF_A_SEARCH = test_support::HOST_IS_WINDOWS ? 0 : 1;

char flip(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return c;
}

std::string upper(std::string s) {
  for (char& c : s) c = c >= 'a' && c <= 'z' ? flip(c) : c;
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = c >= 'A' && c <= 'Z' ? flip(c) : c;
  return s;
}

// Every other letter turned: a spelling that no entry has as written.
std::string alternating(std::string s) {
  bool turn = false;
  for (char& c : s)
    if (flip(c) != c && (turn = !turn)) c = flip(c);
  return s;
}

// The name of message i.
std::string message_name(int i) {
  char number[8];
  std::snprintf(number, sizeof number, "%04d", i);
  return (i % 2 ? "M" : "Message-Text-") + std::string(number) + ".MSG";
}

// The name the lookup must give: the entry as written, else the first by byte order
// that differs only in letter case, else the name as written.
std::string expected_spelling(const std::set<std::string>& on_disk, const std::string& name) {
  if (on_disk.count(name)) return name;
  for (const std::string& entry : on_disk)   // in byte order
    if (upper(entry) == upper(name)) return entry;
  return name;
}

// A directory of 3000 messages and their twins: some names only in capitals, some only
// in small letters, some in both or in three spellings. Half have few letters (cheap to
// try in every spelling), half many.
class Lookup : public testing::Test {
 protected:
  void SetUp() override {
    platform::forget_lookups();
    for (int i = 0; i < 3000; ++i) {
      const std::string name = message_name(i), small = lower(name);
      std::vector<std::string> spellings;
      switch (i % 4) {
        case 0: spellings = {name}; break;
        case 1: spellings = {small}; break;
        case 2: spellings = {name, small}; break;
        case 3: spellings = {small, name.substr(0, 1) + small.substr(1), name}; break;
      }
      if (test_support::HOST_IS_WINDOWS) spellings.resize(1);   // one spelling per name there
      for (const std::string& s : spellings) {
        write_file(dir / s, "");
        on_disk.insert(s);
      }
    }
  }

  // The spellings of entry i looked up: as written in capitals, in small letters, with
  // every letter or every other letter turned, and two absent neighbours.
  static std::vector<std::string> queries(int i) {
    const std::string name = message_name(i);
    std::string flipped = name;
    std::transform(name.begin(), name.end(), flipped.begin(), flip);
    return {name, lower(name), flipped, alternating(name), name + ".BAK", lower(name) + ".new"};
  }

  std::optional<HostPath> look_up(const std::string& name) const {
    return platform::host_path(DosPath(dir / name));
  }
  HostPath in_dir(const std::string& name) const { return HostPath(dir / name); }

  void expect_found(const std::string& name) {
    EXPECT_EQ(look_up(name), in_dir(expected_spelling(on_disk, name))) << name;
  }

  TempDir dir;
  std::set<std::string> on_disk;
};

TEST_F(Lookup, ThousandsOfNamesAreFoundAsWrittenOrInTheFirstSpellingReadingTheDirectoryOnce) {
  const std::uint64_t reads = platform::directory_reads();
  // A few names with few letters are tried in each of their spellings in a large
  // directory (8 each here), at less cost than reading it (POSIX: Windows tells no size).
  if (test_support::directory_size(dir.path()).value_or(0) >= 64 * 1024) {
    for (int i : {1, 3, 5, 7})
      for (const std::string& name : {message_name(i), alternating(message_name(i))}) expect_found(name);
    EXPECT_EQ(platform::directory_reads(), reads);
  }
  for (int i = 0; i < 3000; i += 7)
    for (const std::string& name : queries(i)) expect_found(name);
  EXPECT_EQ(platform::directory_reads(), reads + READS_OF_A_SEARCH);
}

// Created, renamed and removed through the layer after the directory was read: every
// later lookup sees it, and none reads the directory again.
TEST_F(Lookup, WhatTheRunChangesIsSeenWithoutReadingAgain) {
  expect_found("MESSAGE-TEXT-0000.MSG.NEW");   // the directory is read here
  const std::uint64_t reads = platform::directory_reads();
  for (const std::string& name : {std::string("Message-Text-New.Msg"), std::string("Mnew.Msg")}) {
    SCOPED_TRACE(name);
    const std::string renamed = "Renamed-" + name;
    ASSERT_EQ(look_up(upper(name)), in_dir(upper(name)));   // none yet
    ASSERT_TRUE(platform::open_file(DosPath(dir / name), "w").close());
    EXPECT_EQ(look_up(upper(name)), in_dir(name));
    platform::ByteInput nothing_locked{platform::File()};
    ASSERT_TRUE(platform::replace_file(*look_up(upper(name)), in_dir(renamed), nothing_locked));
    EXPECT_EQ(look_up(upper(name)), in_dir(upper(name)));
    EXPECT_EQ(look_up(upper(renamed)), in_dir(renamed));
    ASSERT_TRUE(platform::remove_host_file(*look_up(upper(renamed))));
    EXPECT_EQ(look_up(upper(renamed)), in_dir(upper(renamed)));
  }
  // A new twin that sorts first takes over the name; removed, the old one is back (POSIX:
  // Windows holds no twins).
  for (const auto& [asked, on_disk, twin] : {
           std::array<std::string, 3>{"MESSAGE-TEXT-0000.MSG", "Message-Text-0000.MSG", "MESSAGE-TEXT-0000.MSg"},
           std::array<std::string, 3>{"M0001.MSG", "m0001.msg", "M0001.MsG"}}) {
    if (test_support::HOST_IS_WINDOWS) break;
    EXPECT_EQ(look_up(asked), in_dir(on_disk));
    ASSERT_TRUE(platform::create_new_file(in_dir(twin)).close());
    EXPECT_EQ(look_up(asked), in_dir(twin));
    ASSERT_TRUE(platform::remove_host_file(in_dir(twin)));
    EXPECT_EQ(look_up(asked), in_dir(on_disk));
  }
  EXPECT_EQ(platform::directory_reads(), reads);
}

// A directory that cannot be read is a failed lookup, never "no such name", and the
// failure is not remembered: the next lookup reads it.
TEST_F(Lookup, DirectoryThatCannotBeReadFailsTheLookupUntilItCanBe) {
  if (test_support::HOST_IS_WINDOWS) GTEST_SKIP() << "no descriptor limit on Windows";
  const std::string in_other_case = dir / "MESSAGE-TEXT-0000.MSG", absent = dir / "MESSAGE-TEXT-9999.MSG";
  const std::string as_written = dir / "Message-Text-0000.MSG";
  std::optional<HostPath> other_case_found, absent_found, as_written_found;
  {
    // Nothing but the lookups here: the test's own checks may want a descriptor.
    test_support::NoDescriptorsLeft limit;
    ASSERT_TRUE(limit.set());
    other_case_found = platform::host_path(DosPath(in_other_case));
    absent_found = platform::host_path(DosPath(absent));
    as_written_found = platform::host_path(DosPath(as_written));
  }
  EXPECT_EQ(other_case_found, std::nullopt);
  EXPECT_EQ(absent_found, std::nullopt);
  EXPECT_EQ(as_written_found, HostPath(as_written));   // as written: nothing to read
  expect_found("MESSAGE-TEXT-0000.MSG");
  expect_found("MESSAGE-TEXT-9999.MSG");
}

}  // namespace

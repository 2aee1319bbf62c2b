// test_process.h - what a test changes about its own process for a while (environment,
// umask, limits, processors) and asks about it (user ids), put back at the end of scope.
// Where the host has no such thing, the change reports that it could not be made.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/testing/host_kind.h"

namespace platform::testing {

// Sets an environment variable (or removes it, for null) for the programs this test
// starts, and puts the old value back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Turns LeakSanitizer's check at exit off for the programs started while it lives, when
// the tests run under AddressSanitizer (nothing otherwise). The check stops the program
// from a tracer thread of its own, which a test may not let it have, and which says so
// when a kill lands during the check.
class NoLeakCheck {
 public:
  NoLeakCheck() {
    if (address_sanitized()) env_.emplace("ASAN_OPTIONS", "detect_leaks=0");
  }

 private:
  std::optional<ScopedEnv> env_;
};

// The test's real user id, and whether it runs with root's rights (never on Windows).
unsigned long user_id();
bool is_root();

// The umask `mask` while it lives (nothing on Windows).
class ScopedUmask {
 public:
  explicit ScopedUmask(unsigned mask);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  unsigned old_;
};

// Holds the process's descriptors to those open now while it lives: no further file or
// directory can be opened. set() is false where the host has no such limit.
class NoDescriptorsLeft {
 public:
  NoDescriptorsLeft();
  ~NoDescriptorsLeft();
  NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
  NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;
  bool set() const { return set_; }

 private:
  unsigned long long saved_current_ = 0, saved_most_ = 0;
  bool set_ = false;
};

// Bounds this process's address space to `bytes` for the rest of its life (for a child
// that is about to run out of memory); false where the host has no such limit.
bool limit_own_address_space(unsigned long bytes);

// The processors this thread may run on; nullopt where the host does not tell.
std::optional<unsigned> allowed_processors();

// Keeps this thread on its first `count` allowed processors until destroyed; set() is
// false where that cannot be done.
class ProcessorAffinity {
 public:
  explicit ProcessorAffinity(unsigned count);
  ~ProcessorAffinity();
  bool set() const { return set_; }

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
  bool set_ = false;
};

// Makes every write through the open stream fail as on a full disk, by putting the full
// device under it; false where the host has none.
bool fill_up_writes_of(std::FILE* file);

}  // namespace platform::testing

// test_process_posix.cpp - the test process's environment, umask, limits and processors
// on POSIX.
#include "platform/testing/test_process.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::testing {

namespace {
// Changes settings of the test process and puts them back when the scoped object ends:
// environment, umask, descriptor limit and processor set. The constructors keep the old value for
// the destructors. limit_own_address_space and fill_up_writes_of have no such undo. A null value
// here removes the variable, which is how one that was unset before becomes unset again.
void set_env(const std::string& name, const char* value) {
  if (value) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
}
}  // namespace

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  set_env(name_, value);
}

ScopedEnv::~ScopedEnv() { set_env(name_, old_ ? old_->c_str() : nullptr); }

unsigned long user_id() { return getuid(); }

bool is_root() { return geteuid() == 0; }

// umask returns the mask it replaces, so one call both saves and sets.
ScopedUmask::ScopedUmask(unsigned mask) : old_(umask(static_cast<mode_t>(mask))) {}

ScopedUmask::~ScopedUmask() { umask(static_cast<mode_t>(old_)); }

NoDescriptorsLeft::NoDescriptorsLeft() {
  rlimit saved;
  if (getrlimit(RLIMIT_NOFILE, &saved) != 0) return;
  saved_current_ = saved.rlim_cur;
  saved_most_ = saved.rlim_max;
  // dup returns the lowest free number. With 0 to 6 open that is 7, and a soft limit of 7 then
  // refuses every new descriptor while the open ones keep working.
  const int lowest_free = dup(0);
  if (lowest_free < 0) return;
  close(lowest_free);
  rlimit fewer = saved;
  fewer.rlim_cur = static_cast<rlim_t>(lowest_free);
  set_ = setrlimit(RLIMIT_NOFILE, &fewer) == 0;
}

NoDescriptorsLeft::~NoDescriptorsLeft() {
  if (!set_) return;
  const rlimit saved{static_cast<rlim_t>(saved_current_), static_cast<rlim_t>(saved_most_)};
  setrlimit(RLIMIT_NOFILE, &saved);
}

bool limit_own_address_space(unsigned long bytes) {
  // The hard limit drops too, so an unprivileged process cannot raise it again.
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_AS, &limit) == 0;
}

std::optional<unsigned> allowed_processors() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
  return static_cast<unsigned>(CPU_COUNT(&allowed));
}

struct ProcessorAffinity::Saved {
  cpu_set_t set;
};

ProcessorAffinity::ProcessorAffinity(unsigned count) : saved_(std::make_unique<Saved>()) {
  if (sched_getaffinity(0, sizeof saved_->set, &saved_->set) != 0) {
    saved_.reset();
    return;
  }
  cpu_set_t fewer;
  CPU_ZERO(&fewer);
  unsigned kept = 0;
  // Keeps the lowest numbers of the allowed set: from 2, 3 and 5 with a count of 2, it keeps 2 and
  // 3. A count of 0 leaves the set empty, which the kernel refuses.
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
    if (CPU_ISSET(cpu, &saved_->set)) {
      CPU_SET(cpu, &fewer);
      ++kept;
    }
  set_ = sched_setaffinity(0, sizeof fewer, &fewer) == 0;
}

ProcessorAffinity::~ProcessorAffinity() {
  if (saved_) sched_setaffinity(0, sizeof saved_->set, &saved_->set);
}

bool fill_up_writes_of(std::FILE* file) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) return false;
  // The stream keeps its descriptor number, which now leads to /dev/full, where writes fail with
  // ENOSPC.
  const bool put = dup2(full, fileno(file)) >= 0;
  close(full);
  return put;
}

}  // namespace platform::testing

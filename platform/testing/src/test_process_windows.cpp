// test_process_windows.cpp - the test process's environment on Windows, which has no
// umask, resource limits, per-thread processor sets to ask, or full device.
#include "platform/testing/test_process.h"

#include <cstdlib>

namespace platform::testing {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  _putenv_s(name_.c_str(), value ? value : "");
}

ScopedEnv::~ScopedEnv() { _putenv_s(name_.c_str(), old_ ? old_->c_str() : ""); }

unsigned long user_id() { return 0; }

bool is_root() { return false; }

ScopedUmask::ScopedUmask(unsigned) : old_(0) {}

ScopedUmask::~ScopedUmask() = default;

NoDescriptorsLeft::NoDescriptorsLeft() = default;

NoDescriptorsLeft::~NoDescriptorsLeft() = default;

bool limit_own_address_space(unsigned long) { return false; }

std::optional<unsigned> allowed_processors() { return std::nullopt; }

struct ProcessorAffinity::Saved {};

ProcessorAffinity::ProcessorAffinity(unsigned) {}

ProcessorAffinity::~ProcessorAffinity() = default;

bool fill_up_writes_of(std::FILE*) { return false; }

}  // namespace platform::testing

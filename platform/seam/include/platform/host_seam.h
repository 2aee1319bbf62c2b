// host_seam.h - for the tests: the table of host calls opened up, so that a test can
// make single calls fail or do another run's part at a chosen moment.
#pragma once

#include "platform/host.h"

namespace platform::host {

// Entries of the table in use may be changed for the guard's lifetime; the table as it
// was comes back when the guard ends.
class SwappedCalls {
 public:
  SwappedCalls();
  ~SwappedCalls();
  SwappedCalls(const SwappedCalls&) = delete;
  SwappedCalls& operator=(const SwappedCalls&) = delete;

  // The table in use, whose entries the test sets.
  Calls& calls() { return calls_in_use(); }
  // The entries as they were: what a swapped entry calls through to.
  const Calls& saved() const { return saved_; }

 private:
  Calls saved_;
};

}  // namespace platform::host

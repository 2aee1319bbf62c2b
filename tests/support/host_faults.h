// host_faults.h - single host calls made to fail, as a full disk or a failing device
// would fail them, for the tests that walk a change step by step.
//
// The calls are the table's (platform/host_seam.h): a fault is "the nth call of this
// entry fails", counted from the moment it is armed; every other call is the host's own.
#pragma once

#include <string>
#include <vector>

#include "platform/host_seam.h"

namespace test_support {

enum class HostCall {
  open_stream,
  create_new,
  open_shared_for_reading,
  open_for_append,
  lock_exclusive,
  try_lock_exclusive,
  still_named,
  regular_size,
  read_byte_at,
  write_byte_at,
  append_bytes,   // fails short: half the bytes go in first
  cut_to,
  copy_permissions,
  sync_descriptor,
  link_no_replace,   // answers "refused"
  replace_file,
  remove,
  flush_directory,
  count
};

const char* name_of(HostCall call);

// The `nth` call of `call` (1: the next) fails, and the `times - 1` after it.
struct Fault {
  HostCall call;
  int nth;
  int times = 1;
};

// While alive, the armed calls fail (errno EIO); the table is put back at the end. One
// at a time: the counts are the process's.
class HostFaults {
 public:
  HostFaults();
  ~HostFaults();

  // Arms the faults, counted from now on.
  void fail(const std::vector<Fault>& faults);
  // Every hard link is answered as on a file system without them (FAT).
  void without_hard_links();
  // The names of the faults whose call was never made so often (empty: all were met).
  std::string unmet(const std::vector<Fault>& faults) const;

  // The table itself, for an entry that does more than fail; saved() is the host's own.
  platform::host::Calls& calls() { return swap_.calls(); }
  const platform::host::Calls& saved() const { return swap_.saved(); }

 private:
  platform::host::SwappedCalls swap_;
};

}  // namespace test_support

// host_faults.cpp - the table's entries that count their calls and fail the armed ones.
#include "tests/support/host_faults.h"

#include <array>
#include <cerrno>
#include <cstddef>

namespace test_support {

namespace {

using platform::host::Calls;
using platform::host::LinkResult;

// Calls first to first + times - 1 fail: with first 2 and times 3, calls 2, 3 and 4 fail and the
// fifth goes through again.
struct Plan {
  int first = 0;   // the call that fails first (from 1); 0: none
  int times = 0;
  // Counts each call, failed or not, from the construction of HostFaults; arming a fault does not
  // reset it.
  int seen = 0;
};

// Relies on count being the last enumerator, after one value for each call.
constexpr std::size_t COUNT = static_cast<std::size_t>(HostCall::count);
// Global because the table's entries are plain functions, with no object to hold state. Hence one
// HostFaults at a time: a second would reset the plans of the first.
std::array<Plan, COUNT> plans;
bool no_hard_links = false;
// The table as it was when the faults were set up.
const Calls* real = nullptr;

// Counts the call; true when this one is to fail (errno is set as the system would).
bool failing(HostCall call) {
  Plan& plan = plans[static_cast<std::size_t>(call)];
  // Counted before the decision, so calls made while nothing is armed still add to seen.
  const int n = ++plan.seen;
  if (plan.first == 0 || n < plan.first || n >= plan.first + plan.times) return false;
  errno = EIO;
  return true;
}

std::FILE* open_stream(const std::string& path, const char* mode, bool& absent,
                       unsigned create_mode, bool& created) {
  // The comma expression clears both output flags before returning null, so the caller sees an
  // error and not a missing file. The real function is not called, and nothing is created.
  if (failing(HostCall::open_stream)) return absent = created = false, nullptr;
  return real->open_stream(path, mode, absent, create_mode, created);
}

std::FILE* create_new(const std::string& path) {
  return failing(HostCall::create_new) ? nullptr : real->create_new(path);
}

std::FILE* open_shared_for_reading(const std::string& path) {
  return failing(HostCall::open_shared_for_reading) ? nullptr : real->open_shared_for_reading(path);
}

int open_for_append(const std::string& path, bool& created, unsigned create_mode) {
  if (failing(HostCall::open_for_append)) return created = false, -1;
  return real->open_for_append(path, created, create_mode);
}

bool lock_exclusive(int fd) {
  // The && stops at an armed fault, so the real lock is not taken when failure is reported. The
  // wrappers below of the same shape work alike.
  return !failing(HostCall::lock_exclusive) && real->lock_exclusive(fd);
}

bool try_lock_exclusive(int fd, bool& locked) {
  // Returning false means that the attempt itself failed; a lock held by someone else is a
  // different outcome, told through locked.
  if (failing(HostCall::try_lock_exclusive)) return locked = false, false;
  return real->try_lock_exclusive(fd, locked);
}

bool still_named(int fd, const std::string& path) {
  return !failing(HostCall::still_named) && real->still_named(fd, path);
}

bool regular_size(int fd, bool& regular, std::uint64_t& size) {
  return !failing(HostCall::regular_size) && real->regular_size(fd, regular, size);
}

bool read_byte_at(int fd, std::uint64_t offset, unsigned char& byte) {
  return !failing(HostCall::read_byte_at) && real->read_byte_at(fd, offset, byte);
}

bool write_byte_at(int fd, std::uint64_t offset, unsigned char byte) {
  return !failing(HostCall::write_byte_at) && real->write_byte_at(fd, offset, byte);
}

bool append_bytes(int fd, const char* data, std::size_t n, std::size_t& written) {
  if (!failing(HostCall::append_bytes)) return real->append_bytes(fd, data, n, written);
  // The disk filled up halfway through.
  const int error = errno;
  // A partial write really happens: of 10 bytes, 5 are passed on, and written reports what the
  // real call managed. Callers thus have something to take back.
  real->append_bytes(fd, data, n / 2, written);
  // The real append may have changed errno, so the value set by failing() is put back.
  errno = error;
  return false;
}

bool cut_to(int fd, std::uint64_t size) {
  return !failing(HostCall::cut_to) && real->cut_to(fd, size);
}

bool copy_permissions(int from, int to) {
  return !failing(HostCall::copy_permissions) && real->copy_permissions(from, to);
}

bool sync_descriptor(int fd) {
  return !failing(HostCall::sync_descriptor) && real->sync_descriptor(fd);
}

LinkResult link_no_replace(const std::string& from, const std::string& to) {
  // An armed fault is looked at first and gives refused. Without one, no_hard_links answers
  // no_links and leaves the real call out.
  if (failing(HostCall::link_no_replace)) return LinkResult::refused;
  return no_hard_links ? LinkResult::no_links : real->link_no_replace(from, to);
}

bool replace_file(const std::string& from, const std::string& to, platform::ByteInput& locked) {
  return !failing(HostCall::replace_file) && real->replace_file(from, to, locked);
}

bool remove(const std::string& path) { return !failing(HostCall::remove) && real->remove(path); }

bool flush_directory(const std::string& path) {
  return !failing(HostCall::flush_directory) && real->flush_directory(path);
}

}  // namespace

const char* name_of(HostCall call) {
  // Indexed by the enumerator, so the order must follow HostCall exactly. The compiler rejects a
  // name too many, but one too few would leave a null pointer at the end.
  static constexpr std::array<const char*, COUNT> NAMES = {
      "open_stream", "create_new",   "open_shared_for_reading", "open_for_append",
      "lock_exclusive", "try_lock_exclusive", "still_named", "regular_size",
      "read_byte_at", "write_byte_at", "append_bytes", "cut_to",
      "copy_permissions", "sync_descriptor", "link_no_replace", "replace_file",
      "remove", "flush_directory"};
  return NAMES[static_cast<std::size_t>(call)];
}

HostFaults::HostFaults() {
  // The state is global, so counts and faults from an earlier object are cleared first.
  plans = {};
  no_hard_links = false;
  // Set before the entries are replaced: the wrappers reach the real functions through this
  // pointer.
  real = &swap_.saved();
  Calls& calls = swap_.calls();
  calls.open_stream = open_stream;
  calls.create_new = create_new;
  calls.open_shared_for_reading = open_shared_for_reading;
  calls.open_for_append = open_for_append;
  calls.lock_exclusive = lock_exclusive;
  calls.try_lock_exclusive = try_lock_exclusive;
  calls.still_named = still_named;
  calls.regular_size = regular_size;
  calls.read_byte_at = read_byte_at;
  calls.write_byte_at = write_byte_at;
  calls.append_bytes = append_bytes;
  calls.cut_to = cut_to;
  calls.copy_permissions = copy_permissions;
  calls.sync_descriptor = sync_descriptor;
  calls.link_no_replace = link_no_replace;
  calls.replace_file = replace_file;
  // This is the wrapper above: the enclosing namespace is searched before the global one, where
  // the C library's remove lives.
  calls.remove = remove;
  calls.flush_directory = flush_directory;
}

HostFaults::~HostFaults() { real = nullptr; }

void HostFaults::fail(const std::vector<Fault>& faults) {
  for (const Fault& fault : faults) {
    Plan& plan = plans[static_cast<std::size_t>(fault.call)];
    // nth counts from the moment of arming: with 4 calls seen and nth 2, the sixth call fails.
    // There is one plan for each call, so a later fault for the same call replaces the earlier
    // one.
    plan.first = plan.seen + fault.nth;
    plan.times = fault.times;
  }
}

void HostFaults::without_hard_links() { no_hard_links = true; }

// Names the calls whose count is still below nth, separated by single spaces, as in "create_new
// cut_to"; empty when there are none. times plays no part.
std::string HostFaults::unmet(const std::vector<Fault>& faults) const {
  std::string names;
  for (const Fault& fault : faults)
    if (plans[static_cast<std::size_t>(fault.call)].seen < fault.nth)
      names += std::string(names.empty() ? "" : " ") + name_of(fault.call);
  return names;
}

}  // namespace test_support

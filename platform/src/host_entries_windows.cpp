// host_entries_windows.cpp - access for the running user, asked with _access().
#include <io.h>

#include "platform/host_entries.h"

namespace platform {

namespace {

constexpr int READ_ACCESS = 4;
constexpr int WRITE_ACCESS = 2;

}  // namespace

bool may_read(const std::string& host_path) { return _access(host_path.c_str(), READ_ACCESS) == 0; }
bool may_write(const std::string& host_path) {
  return _access(host_path.c_str(), WRITE_ACCESS) == 0;
}
// A directory that may be written may have files created in it.
bool may_create_in(const std::string& host_dir) { return may_write(host_dir); }

}  // namespace platform

// host_entries_posix.cpp - access for the running user, asked with access().
#include <unistd.h>

#include "platform/host_entries.h"

namespace platform {

bool may_read(const std::string& host_path) { return access(host_path.c_str(), R_OK) == 0; }
bool may_write(const std::string& host_path) { return access(host_path.c_str(), W_OK) == 0; }
// Creating an entry takes the right to write the directory and to search it.
bool may_create_in(const std::string& host_dir) {
  return access(host_dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform

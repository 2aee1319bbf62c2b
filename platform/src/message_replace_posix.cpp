// message_replace_posix.cpp - the host calls of message_replace.h on a POSIX host.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host.h"
#include "message_replace_host.h"

namespace platform::host {

std::FILE* open_shared_for_reading(const std::string& path) {
  bool absent = false, created = false;
  return open_stream(path, "r", absent, 0, created);
}

LinkResult link_no_replace(const std::string& from, const std::string& to) {
  if (link(from.c_str(), to.c_str()) == 0) {
    note_change(to, Change::created);
    return LinkResult::linked;
  }
  // EPERM is also what a file system without hard links (FAT on a memory card) answers.
  return errno == EPERM || errno == EOPNOTSUPP ? LinkResult::no_links : LinkResult::refused;
}

bool replace_file(const std::string& from, const std::string& to, ByteInput&) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  note_change(from, Change::removed);
  note_change(to, Change::created);
  return true;
}

}  // namespace platform::host

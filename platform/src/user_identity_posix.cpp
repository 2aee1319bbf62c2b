// user_identity_posix.cpp - user ids from getuid() and stat(), their names from
// /etc/passwd.
//
// The names are read from the file itself, not through the C library's name service: in
// a statically linked program that service loads the system's shared libraries, which
// may not match (and a BBS user is a local user).
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/user_identity.h"

namespace platform {

namespace {

// The name /etc/passwd gives the user id; empty when it gives none.
std::string user_name(uid_t id) {
  std::ifstream passwd("/etc/passwd");
  const std::string id_text = std::to_string(id);
  for (std::string line; std::getline(passwd, line);) {
    // name:password:uid:...
    std::size_t first = line.find(':');
    std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    if (third != std::string::npos && line.compare(second + 1, third - second - 1, id_text) == 0)
      return line.substr(0, first);
  }
  return "";
}

}  // namespace

UserIdentity running_user() {
  const uid_t id = getuid();
  return {user_name(id), id, id == 0};
}

std::string owner_other_than_root(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0 || st.st_uid == 0) return "";
  std::string name = user_name(st.st_uid);
  return name.empty() ? std::string("#").append(std::to_string(st.st_uid)) : name;
}

}  // namespace platform

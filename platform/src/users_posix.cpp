// users_posix.cpp - user ids from getuid() and stat(), their names from /etc/passwd.
//
// The names are read from the file itself, not through the C library's name service: in
// a statically linked program that service loads the system's shared libraries, which
// may not match (and a BBS user is a local user).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/host.h"

namespace platform::host::os {

// With stdio rather than iostreams, which every program would carry for this one read
// (the table of host calls links every call into every program).
std::string user_name(unsigned long id) {
  std::FILE* passwd = std::fopen("/etc/passwd", "re");
  if (passwd == nullptr) return "";
  const std::string id_text = std::to_string(id);
  std::string name;
  char* buffer = nullptr;
  std::size_t capacity = 0;
  for (ssize_t n; (n = getline(&buffer, &capacity, passwd)) > 0;) {
    // name:password:uid:...
    const std::string_view line(buffer, static_cast<std::size_t>(n));
    std::size_t first = line.find(':');
    std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    std::size_t third = second == std::string::npos ? second : line.find(':', second + 1);
    if (third != std::string::npos && line.substr(second + 1, third - second - 1) == id_text) {
      name = line.substr(0, first);
      break;
    }
  }
  std::free(buffer);
  std::fclose(passwd);
  return name;
}

UserIdentity running_user() {
  const uid_t id = getuid();
  return {user_name(id), id, id == 0};
}

std::optional<unsigned long> owner_id(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_uid;
}

}  // namespace platform::host::os

// user_identity.h - who runs this process and who owns an entry, told to a person.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The user the system answers access questions for: this process's real user.
struct UserIdentity {
  std::string name;                  // empty when the user id has no name
  std::optional<unsigned long> id;   // none where the system has no user ids (Windows)
  bool is_root = false;
};
UserIdentity running_user();

// The user owning the entry at `host_path` when that is a user other than root: a name,
// or "#" and the user id when it has none (as sudo -u takes it). Empty otherwise, and
// where the system has no user ids.
std::string owner_other_than_root(const std::string& host_path);

}  // namespace platform

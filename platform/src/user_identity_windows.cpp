// user_identity_windows.cpp - the user's name from GetUserName; Windows has no user ids.
#include <windows.h>

#include "platform/user_identity.h"

namespace platform {

UserIdentity running_user() {
  UserIdentity user;
  char name[257];
  DWORD size = sizeof name;
  if (GetUserNameA(name, &size)) user.name = name;
  return user;
}

std::string owner_other_than_root(const std::string&) { return ""; }

}  // namespace platform

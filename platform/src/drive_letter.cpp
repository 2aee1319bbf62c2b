// drive_letter.cpp - the drive-letter rule; what the host keeps of a path as a drive is
// the host's own (host::kept_prefix_length).
#include "platform/drive_letter.h"

#include "platform/host.h"

namespace platform {

bool begins_with_drive_letter(std::string_view dos_path) {
  return dos_path.size() >= 2 && dos_path[1] == ':' &&
         ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'));
}

bool drive_letter_is_ordinary_name(std::string_view dos_path) {
  return begins_with_drive_letter(dos_path) && host::kept_prefix_length(dos_path) == 0;
}

}  // namespace platform

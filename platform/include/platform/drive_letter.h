// drive_letter.h - the drive letter at the start of a DOS path ("C:"), and what this
// host makes of it: a drive on Windows, an ordinary name everywhere else.
#pragma once

#include <string_view>

namespace platform {

// True when the path begins with a letter A to Z (any case) and a colon.
bool begins_with_drive_letter(std::string_view dos_path);

// True when the path begins with a drive letter that this host takes for an ordinary
// name ("C:" is then a directory named so): a sysop who wrote it likely meant a drive.
bool drive_letter_is_ordinary_name(std::string_view dos_path);

}  // namespace platform

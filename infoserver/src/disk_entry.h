// disk_entry.h - what the setup check finds on the disk for a path of the settings.
//
// A path is looked up as a run looks it up (the platform's DOS name rules: backslashes,
// any letter case), and the entry's kind and access are asked of the system for the
// user running the check (platform/host_facts.h).
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/paths.h"

namespace infoserver {

struct ServerSettings;

struct DiskEntry {
  // unknown: a directory on the way cannot be read, so whether the name exists is not
  // known; a run fails there.
  enum Kind { absent, file, directory, other, unknown } kind = absent;
  // The path as the host spells it, letter case on disk (unknown: as written).
  platform::HostPath host_path{""};
  bool readable = false;
  bool writable = false;   // a directory: a file may be created in it
};

DiskEntry look_at(std::string_view dos_path);

// Adds to `numbers` the three digits of every info file in the directory `dir` (the
// settings' info directory, looked up): every entry named the settings' stem, a dot and
// three digits, in any letter case, as a run finds it. False when it cannot be listed.
bool list_info_numbers(const ServerSettings& settings, const platform::HostPath& dir,
                       std::set<std::string>& numbers);

// True when the text of the file at `path` (up to a Ctrl-Z end mark) holds a CR and no
// LF: its lines end with CR alone, which text mode takes for no line end.
bool has_cr_only_line_ends(const platform::HostPath& path);

}  // namespace infoserver

// host_facts.h - what the system tells of entries under host paths, of users and of the
// machine: for a person checking a setup (tamberix --check) and for tools that walk a
// folder or size their threads.
//
// Every path here is a host path as it stands (from host_path or file_path, or given by
// a person): nothing is looked up, and symbolic links are followed. Access is asked of
// the system for the user running this process, root included, rather than read from
// the permission bits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"

namespace platform {

enum class EntryKind { absent, file, directory, other };

// What `path` names: a regular file, a directory, anything else (a FIFO, a device), or
// nothing (also when the system cannot tell).
EntryKind entry_kind(const HostPath& path);

// Whether the user running this process may read, or write, the entry.
bool may_read(const HostPath& path);
bool may_write(const HostPath& path);
// Whether that user may create a file in the directory `dir`.
bool may_create_in(const HostPath& dir);

// True when the two paths name one entry (through another spelling, a link or the same
// name); false when either does not exist.
bool same_entry(const HostPath& a, const HostPath& b);

// The names of the directory's entries ("." and ".." left out), in the order the system
// gives them; nullopt when it cannot be listed to its end.
std::optional<std::vector<std::string>> directory_names(const HostPath& dir);

// The directory this process runs in; empty when the system does not tell.
std::string current_directory();

// The user the system answers access questions for: this process's real user.
struct UserIdentity {
  std::string name;                  // empty when the user id has no name
  std::optional<unsigned long> id;   // none where the system has no user ids (Windows)
  bool is_root = false;
};
UserIdentity running_user();

// The user owning the entry at `path` when that is a user other than root: a name, or
// "#" and the user id when it has none (as sudo -u takes it). Empty otherwise, and where
// the system has no user ids.
std::string owner_other_than_root(const HostPath& path);

// The processors this run may use: fewer than the machine has under an affinity mask
// (taskset, a container's CPU set), where more threads would only take turns. 0 when the
// system does not tell.
unsigned usable_processors();

}  // namespace platform

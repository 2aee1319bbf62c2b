// host_entries.h - what the system tells of the entries under host paths, for a person
// checking a setup (tamberix --check) and for tools that walk a folder.
//
// Every path here is a host path as it stands (from host_path or file_path, or given by
// a person): nothing is looked up, and symbolic links are followed. Access is asked of
// the system for the user running this process, root included, rather than read from
// the permission bits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class EntryKind { absent, file, directory, other };

// What `host_path` names: a regular file, a directory, anything else (a FIFO, a device),
// or nothing (also when the system cannot tell).
EntryKind entry_kind(const std::string& host_path);

// Whether the user running this process may read, or write, the entry.
bool may_read(const std::string& host_path);
bool may_write(const std::string& host_path);
// Whether that user may create a file in the directory `host_dir`.
bool may_create_in(const std::string& host_dir);

// True when the two paths name one entry (through another spelling, a link or the same
// name); false when either does not exist.
bool same_entry(const std::string& a, const std::string& b);

// The names of the directory's entries ("." and ".." left out), in the order the system
// gives them; nullopt when it cannot be listed to its end.
std::optional<std::vector<std::string>> directory_names(const std::string& host_dir);

// The last component of a host path; empty when the path ends in a separator.
std::string last_component(const std::string& host_path);

// True for a path that is looked up from the current directory (no root directory).
bool is_relative(const std::string& host_path);

// The directory this process runs in; empty when the system does not tell.
std::string current_directory();

// The host's directory separator: '/' or '\'.
char host_separator();

}  // namespace platform

// host.h - the few file-system calls that differ between hosts, behind the DOS rules.
//
// Internal to the platform layer: dos_file.h is what the programs use.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace platform::host {

// The host's directory separator.
#ifdef _WIN32
inline constexpr char SEPARATOR = '\\';
#else
inline constexpr char SEPARATOR = '/';
#endif

// How many leading characters of a DOS path are kept as written before the components
// (a drive such as "C:" on Windows; nothing on POSIX, where "C:" is an ordinary name).
std::size_t kept_prefix_length(std::string_view dos_path);

// The spelling on disk of the entry `name` in the directory `parent` (a host path that is
// empty or ends in a separator), ignoring ASCII letter case; empty when there is none.
std::string spelling_on_disk(const std::string& parent, std::string_view name);

// True when the open stream is a directory (or cannot be looked at): C libraries open
// directories for reading, and every read of them fails.
bool is_directory(std::FILE* file);

}  // namespace platform::host

// message_replace_host.h - the host calls under message_replace.h.
//
// Internal to the platform layer.
#pragma once

#include <cstdio>
#include <string>

#include "platform/byte_stream.h"

namespace platform::host {

// Opens a regular file for reading without blocking, shared so that it may be renamed
// over or linked while open. nullptr on failure or when it is not a regular file.
std::FILE* open_shared_for_reading(const std::string& path);

enum class LinkResult { linked, refused, no_links };

// Creates `to` as a hard link to `from`, never over an existing name. no_links: the file
// system has no hard links (FAT); refused: any other failure, an existing `to` included.
LinkResult link_no_replace(const std::string& from, const std::string& to);

// The replacing rename of replace_file.
bool replace_file(const std::string& from, const std::string& to, ByteInput& locked);

}  // namespace platform::host

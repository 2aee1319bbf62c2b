// message_replace_host.h - the host calls under message_replace.h (host_posix.cpp,
// message_replace_windows.cpp), entries of the table in host.h.
//
// Internal to the platform layer.
#pragma once

#include <cstdio>
#include <string>

#include "host.h"
#include "platform/byte_stream.h"

namespace platform::host {

std::FILE* open_shared_for_reading(const std::string& path);
LinkResult link_no_replace(const std::string& from, const std::string& to);
bool replace_file(const std::string& from, const std::string& to, ByteInput& locked);

}  // namespace platform::host

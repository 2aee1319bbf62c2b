// stream_offset.h - 64-bit positions in stdio streams on every host.
//
// A text may be longer than a long can count (on 32-bit hosts and on Windows), so the
// programs seek and tell through these rather than fseek and ftell.
#pragma once

#include <cstdint>
#include <cstdio>

namespace platform {

// Moves the stream to `offset` from `whence` (SEEK_SET, SEEK_CUR, SEEK_END); false on
// failure (a pipe or a device that cannot seek).
bool seek_stream(std::FILE* file, std::int64_t offset, int whence);

// The stream's position; negative on failure.
std::int64_t stream_offset(std::FILE* file);

}  // namespace platform

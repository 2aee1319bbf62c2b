// stream_offset_posix.cpp - 64-bit stream positions with fseeko and ftello (off_t is
// 64 bits wide on every build).
#include "platform/stream_offset.h"

#include <sys/types.h>

namespace platform {

bool seek_stream(std::FILE* file, std::int64_t offset, int whence) {
  return fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t stream_offset(std::FILE* file) { return static_cast<std::int64_t>(ftello(file)); }

}  // namespace platform

// stream_offset_windows.cpp - 64-bit stream positions with the C run-time's _fseeki64
// and _ftelli64.
#include "platform/stream_offset.h"

namespace platform {

bool seek_stream(std::FILE* file, std::int64_t offset, int whence) {
  return _fseeki64(file, offset, whence) == 0;
}

std::int64_t stream_offset(std::FILE* file) { return _ftelli64(file); }

}  // namespace platform

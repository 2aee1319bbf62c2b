// byte_stream.cpp - the file and memory kinds of byte input and output.
#include "platform/byte_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dos_file.h"

namespace platform {

ByteInput ByteInput::memory(std::string_view bytes) {
  ByteInput input;
  input.memory_ = bytes;
  return input;
}

// The unread rest is kept as a view, not a copy, so the caller's bytes must outlive the input.
// Each read takes from the front: 5 bytes read 3 at a time give 3, then 2, then 0.
std::size_t ByteInput::read(char* data, std::size_t n) {
  if (memory_) {
    std::size_t take = std::min(n, memory_->size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (take != 0) std::memcpy(data, memory_->data(), take);
    memory_->remove_prefix(take);
    return take;
  }
  // 0 may mean the end, an error or no open file; failed() tells the error apart.
  return file_.is_open() ? std::fread(data, 1, n, file_.get()) : 0;
}

bool ByteInput::failed() const { return file_.is_open() && std::ferror(file_.get()) != 0; }

ByteOutput ByteOutput::memory() {
  ByteOutput output;
  output.in_memory_ = true;
  return output;
}

bool ByteOutput::write(const char* data, std::size_t n) {
  if (in_memory_) {
    memory_.append(data, n);
    return true;
  }
  return file_.is_open() && std::fwrite(data, 1, n, file_.get()) == n;
}

bool ByteOutput::sync() {
  if (in_memory_) return true;
  return file_.is_open() && flush_to_disk(file_.get());
}

}  // namespace platform

// file.h - the one owner of an open stdio stream.
//
// Every file the programs open comes back as a File: it closes itself when it goes out
// of scope, moves but never copies, and its close() tells whether the close worked, for
// the writers whose outcome depends on it. A File that was never opened (a failed open)
// is empty: is_open() is false and closing it succeeds without doing anything.
#pragma once

#include <cstdio>
#include <utility>

namespace platform {

class File {
 public:
  File() = default;
  explicit File(std::FILE* stream) : stream_(stream) {}
  File(File&& other) noexcept : stream_(std::exchange(other.stream_, nullptr)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      close();
      stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // Closes what is still open; the result is lost, so call close() where it matters.
  ~File() { close(); }

  bool is_open() const { return stream_ != nullptr; }
  // The stream itself, still owned by this File; nullptr when none is open.
  std::FILE* get() const { return stream_; }

  // Closes the stream; false when fclose failed. Safe to call twice.
  bool close() {
    if (stream_ == nullptr) return true;
    bool ok = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return ok;
  }

 private:
  std::FILE* stream_ = nullptr;
};

}  // namespace platform

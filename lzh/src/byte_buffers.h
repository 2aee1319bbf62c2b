// byte_buffers.h - block buffers between the coder and its ByteSource / ByteSink.
//
// The coder moves one byte at a time; the caller's source and sink are called once per
// block. The buffers are storage the owner lends (the Session holds them), so nothing is
// allocated here. Both ends are sticky: once the source has ended, every further read
// is the end again; once the sink has refused a write, every further write fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "assertions.h"
#include "lzh/lzh.h"

namespace lzh {

// The result of a byte read at the end of the input, or of a refused byte write.
inline constexpr int END_OF_STREAM = -1;

class BufferedSource {
 public:
  // Reads at most `limit` bytes of `source` in all.
  BufferedSource(ByteSource& source, std::span<std::uint8_t> buffer,
                 std::uint64_t limit = std::numeric_limits<std::uint64_t>::max())
      : source_(source), buffer_(buffer), limit_(limit) {}
  BufferedSource(const BufferedSource&) = delete;
  BufferedSource& operator=(const BufferedSource&) = delete;

  // The next byte, 0 to 255, or END_OF_STREAM.
  int get() {
    if (pos_ == end_ && !refill()) return END_OF_STREAM;
    return buffer_[pos_++];
  }
  // Copies up to n bytes to `data`; fewer only at the end of the input.
  std::size_t read(std::uint8_t* data, std::size_t n);
  // The next bytes as they wait in the buffer, without taking them: `waiting()` of
  // them (none when the buffer is spent; get() then refills it). skip(n) takes n of
  // them at once.
  const std::uint8_t* peek() const { return buffer_.data() + pos_; }
  std::size_t waiting() const { return end_ - pos_; }
  void skip(std::size_t n) { pos_ += n; }

 private:
  bool refill();

  ByteSource& source_;
  std::span<std::uint8_t> buffer_;
  std::uint64_t limit_;
  std::uint64_t delivered_ = 0;  // bytes received from the source so far
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

class BufferedSink {
 public:
  BufferedSink(ByteSink& sink, std::span<std::uint8_t> buffer) : sink_(sink), buffer_(buffer) {}
  BufferedSink(const BufferedSink&) = delete;
  BufferedSink& operator=(const BufferedSink&) = delete;

  // Appends a byte; false when the sink has refused this or an earlier block. The block
  // goes out as soon as the buffer is full, so a refusal shows on the byte that filled it.
  bool put(std::uint8_t byte) {
    buffer_[pos_++] = byte;
    if (pos_ == buffer_.size()) return flush();
    return !failed_;
  }
  bool put_block(const std::uint8_t* data, std::size_t n);
  // Room for n more bytes (n at most the buffer's size) straight in the buffer, to be
  // filled and then handed on with commit(n); null when the sink has failed.
  std::uint8_t* room(std::size_t n) {
    LZH_ASSERT(n <= buffer_.size());
    if (buffer_.size() - pos_ < n && !flush()) return nullptr;
    return failed_ ? nullptr : buffer_.data() + pos_;
  }
  bool commit(std::size_t n) {
    pos_ += n;
    if (pos_ == buffer_.size()) return flush();
    return !failed_;
  }
  // Hands everything buffered to the sink; false when any write so far failed.
  bool flush();
  // Flushes, then overwrites the start of what was written.
  bool rewrite_start(const std::uint8_t* data, std::size_t n);
  bool failed() const { return failed_; }

 private:
  ByteSink& sink_;
  std::span<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace lzh

// memory_streams.h - a ByteSource over a span and a ByteSink that appends to a vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "lzh/lzh.h"

namespace lzh {

class SpanSource final : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::uint8_t* data, std::size_t n) override;
  bool restart() override {
    pos_ = 0;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Appends to `out`, up to `limit` bytes in all; rewrite_start overwrites the bytes
// appended by this sink, from the first. A write refused for want of memory, or because
// it would pass the limit, returns false, and refusal() tells which.
class VectorSink final : public ByteSink {
 public:
  enum class Refusal { none, limit, memory };
  explicit VectorSink(std::vector<std::uint8_t>& out, std::size_t limit = SIZE_MAX)
      : out_(out), start_(out.size()), limit_(limit) {}
  bool write(const std::uint8_t* data, std::size_t n) override;
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override;
  bool restart() override {
    out_.resize(start_);
    return true;
  }
  Refusal refusal() const { return refusal_; }
  // A write_failed of a run into this sink, told more closely.
  Status status_of(Status status) const;

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
  std::size_t limit_;
  Refusal refusal_ = Refusal::none;
};

// Writes into a buffer of fixed capacity; a write that would pass its end is refused whole
// (nothing is written past the capacity).
class BufferSink final : public ByteSink {
 public:
  BufferSink(std::uint8_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  bool write(const std::uint8_t* data, std::size_t n) override;
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override;
  bool restart() override {
    size_ = 0;
    return true;
  }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace lzh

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

// Appends to `out`; rewrite_start overwrites the bytes appended by this sink, from the
// first. A write refused for want of memory returns false.
class VectorSink final : public ByteSink {
 public:
  explicit VectorSink(std::vector<std::uint8_t>& out) : out_(out), start_(out.size()) {}
  bool write(const std::uint8_t* data, std::size_t n) override;
  bool rewrite_start(const std::uint8_t* data, std::size_t n) override;
  bool restart() override {
    out_.resize(start_);
    return true;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::size_t start_;
};

}  // namespace lzh

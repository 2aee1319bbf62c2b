// byte_buffers.cpp - block refill and flush of the coder's byte buffers.
#include "byte_buffers.h"

#include <algorithm>
#include <cstring>

namespace lzh {

// Moves whole blocks between the lent buffers and the caller's source and sink; read() and get()
// refill only a spent buffer, and a zero-byte read ends the input for good.
bool BufferedSource::refill() {
  if (ended_) return false;
  std::size_t want = buffer_.size();
  // With limit_ 10 and 8 delivered, this asks for 2; at the limit want is 0 and the input ends
  // without calling the source.
  if (limit_ - delivered_ < want) want = static_cast<std::size_t>(limit_ - delivered_);
  std::size_t got = want == 0 ? 0 : source_.read(buffer_.data(), want);
  if (got == 0) {
    ended_ = true;
    pos_ = end_ = 0;
    return false;
  }
  delivered_ += got;
  pos_ = 0;
  end_ = got;
  return true;
}

std::size_t BufferedSource::read(std::uint8_t* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    if (pos_ == end_ && !refill()) break;
    const std::size_t piece = std::min(n - done, end_ - pos_);
    std::memcpy(data + done, buffer_.data() + pos_, piece);
    pos_ += piece;
    done += piece;
  }
  return done;
}

bool BufferedSink::put_block(const std::uint8_t* data, std::size_t n) {
  bool ok = true;
  // put() stands left of && so that it still runs for every byte after a failure.
  for (std::size_t i = 0; i < n; ++i) ok = put(data[i]) && ok;
  return ok && !failed_;
}

bool BufferedSink::flush() {
  if (pos_ != 0) {
    // After a refusal the bytes are dropped: the sink's content is already incomplete.
    if (!failed_ && !sink_.write(buffer_.data(), pos_)) failed_ = true;
    // Reset even after a failure, so put() always has a free slot to store into.
    pos_ = 0;
  }
  return !failed_;
}

bool BufferedSink::rewrite_start(const std::uint8_t* data, std::size_t n) {
  // The start may still be waiting in the buffer, so it must reach the sink before being
  // overwritten there.
  if (!flush()) return false;
  if (!sink_.rewrite_start(data, n)) failed_ = true;
  return !failed_;
}

}  // namespace lzh

// memory_api.cpp - compressing and expanding whole buffers, and skipping leading lines.
#include <algorithm>
#include <cstring>
#include <new>

#include "expand_checks.h"
#include "lzh/lzh.h"
#include "memory_streams.h"

namespace lzh {

// Adapts spans, vectors and fixed buffers to the byte streams that encode_stream and decode_stream
// work on, and builds whole-buffer calls from them. compress and expand obtain a session, or
// return no_memory, then run the stream coder from a SpanSource into a sink. A sink can only
// answer false to a write, so VectorSink keeps the cause, and status_of puts it in place of the
// coder's write_failed afterwards.
std::size_t SpanSource::read(std::uint8_t* data, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  if (count != 0) std::memcpy(data, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

bool VectorSink::write(const std::uint8_t* data, std::size_t n) {
  // The first refusal sticks: a later, smaller write is refused too, so no gap can open in the
  // output.
  if (refusal_ != Refusal::none) return false;
  // Compares with the room left, as adding n to the size could overflow: with limit 10 and 8 bytes
  // appended, 3 > 2 is refused.
  if (n > limit_ - (out_.size() - start_)) {
    refusal_ = Refusal::limit;
    return false;
  }
  try {
    out_.insert(out_.end(), data, data + n);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  refusal_ = Refusal::memory;
  return false;
}

bool VectorSink::rewrite_start(const std::uint8_t* data, std::size_t n) {
  if (out_.size() - start_ < n) return false;
  std::copy(data, data + n, out_.begin() + static_cast<std::ptrdiff_t>(start_));
  return true;
}

Status VectorSink::status_of(Status status) const {
  if (status != Status::write_failed) return status;
  switch (refusal_) {
    case Refusal::limit: return Status::output_too_small;
    case Refusal::memory: return Status::no_memory;
    case Refusal::none: break;
  }
  return status;
}

bool BufferSink::write(const std::uint8_t* data, std::size_t n) {
  // size_ never exceeds capacity_, so the subtraction cannot wrap.
  if (n > capacity_ - size_) return false;
  if (n != 0) std::memcpy(buffer_ + size_, data, n);
  size_ += n;
  return true;
}

bool BufferSink::rewrite_start(const std::uint8_t* data, std::size_t n) {
  if (n > size_) return false;
  std::memcpy(buffer_, data, n);
  return true;
}

std::int64_t skip_lines(std::span<const std::uint8_t> text, unsigned lines) {
  std::size_t pos = 0;
  for (unsigned line = 0; line < lines; ++line) {
    const auto* end = std::find(text.data() + pos, text.data() + text.size(), std::uint8_t{'\n'});
    // Each skipped line needs its newline: in "a\nb", skipping 1 gives 2, skipping 2 gives -1.
    if (end == text.data() + text.size()) return -1;
    pos = static_cast<std::size_t>(end - text.data()) + 1;
  }
  return static_cast<std::int64_t>(pos);
}

std::optional<std::uint32_t> expanded_size(std::span<const std::uint8_t> code, bool crc_mode) {
  const std::size_t field = crc_mode ? 2 : 0;
  if (code.size() < field + 4) return std::nullopt;
  std::uint32_t size = 0;
  // Least significant byte first, after the two bytes that crc_mode puts ahead: 10 27 00 00 (hex)
  // gives 10000.
  for (int i = 3; i >= 0; --i) size = (size << 8) | code[field + static_cast<std::size_t>(i)];
  return size;
}

Status compress(std::span<const std::uint8_t> text, bool crc_mode, std::vector<std::uint8_t>& out,
                const EncodeOptions& options) {
  out.clear();
  SessionPtr session = new_session(options.threads);
  if (!session) return Status::no_memory;
  SpanSource source(text);
  VectorSink sink(out);
  return sink.status_of(encode_stream(*session, source, text.size(), sink, crc_mode, options));
}

Status expand(std::span<const std::uint8_t> code, bool crc_mode, ByteSink& out) {
  SessionPtr session = new_session();
  if (!session) return Status::no_memory;
  SpanSource source(code);
  return decode_stream(*session, source, out, crc_mode);
}

Status expand(std::span<const std::uint8_t> code, bool crc_mode, std::vector<std::uint8_t>& out,
              std::size_t max_size) {
  out.clear();
  if (const std::optional<Status> refused = refused_before_decoding(code, crc_mode, max_size)) return *refused;
  VectorSink sink(out, max_size);
  const Status status = sink.status_of(expand(code, crc_mode, sink));
  // Other failures leave in `out` whatever was appended before them.
  if (status == Status::output_too_small) out.clear();
  return status;
}

}  // namespace lzh

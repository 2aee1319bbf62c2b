// memory_api.cpp - compressing and expanding whole buffers, and skipping leading lines.
#include <algorithm>
#include <cstring>
#include <new>

#include "lzh/lzh.h"
#include "memory_streams.h"

namespace lzh {

std::size_t SpanSource::read(std::uint8_t* data, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  if (count != 0) std::memcpy(data, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

bool VectorSink::write(const std::uint8_t* data, std::size_t n) {
  try {
    out_.insert(out_.end(), data, data + n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

bool VectorSink::rewrite_start(const std::uint8_t* data, std::size_t n) {
  if (out_.size() - start_ < n) return false;
  std::copy(data, data + n, out_.begin() + static_cast<std::ptrdiff_t>(start_));
  return true;
}

std::int64_t skip_lines(std::span<const std::uint8_t> text, unsigned lines) {
  std::size_t pos = 0;
  for (unsigned line = 0; line < lines; ++line) {
    const auto* end = std::find(text.data() + pos, text.data() + text.size(), std::uint8_t{'\n'});
    if (end == text.data() + text.size()) return -1;
    pos = static_cast<std::size_t>(end - text.data()) + 1;
  }
  return static_cast<std::int64_t>(pos);
}

Status compress(std::span<const std::uint8_t> text, bool crc_mode, std::vector<std::uint8_t>& out,
                const EncodeOptions& options) {
  out.clear();
  SessionPtr session = new_session(options.threads);
  if (!session) return Status::write_failed;
  SpanSource source(text);
  VectorSink sink(out);
  return encode_stream(*session, source, text.size(), sink, crc_mode, options);
}

Status expand(std::span<const std::uint8_t> code, bool crc_mode, ByteSink& out) {
  SessionPtr session = new_session();
  if (!session) return Status::write_failed;
  SpanSource source(code);
  return decode_stream(*session, source, out, crc_mode);
}

Status expand(std::span<const std::uint8_t> code, bool crc_mode, std::vector<std::uint8_t>& out) {
  VectorSink sink(out);
  return expand(code, crc_mode, sink);
}

}  // namespace lzh

// c_interface.cpp - lzh/lzh_c.h over the C++ codec: flags to options, statuses to the C
// enum, the caller's buffers as a source and a sink. No exception leaves a function here.
#include "lzh/lzh_c.h"

#include <cstdint>
#include <new>
#include <span>

#include "expand_checks.h"
#include "huffman_model.h"
#include "lzh/lzh.h"
#include "memory_streams.h"

#ifndef LZH_VERSION_STRING
#error "the build defines LZH_VERSION_STRING"
#endif

namespace {

constexpr unsigned THREAD_BITS = LZH_THREADS(0xFF);
constexpr unsigned COMPRESS_FLAGS = LZH_CRC | LZH_SMALL | THREAD_BITS;
constexpr std::uint64_t MAX_TEXT = 0xFFFFFFFFu;

lzh_status c_status(lzh::Status status) {
  switch (status) {
    case lzh::Status::ok: return LZH_OK;
    case lzh::Status::damaged: return LZH_DAMAGED;
    case lzh::Status::crc_mismatch: return LZH_CRC_MISMATCH;
    case lzh::Status::too_large: return LZH_TOO_LARGE;
    case lzh::Status::no_memory: return LZH_NO_MEMORY;
    // The output is the caller's buffer, which refuses only what would not fit.
    case lzh::Status::write_failed:
    case lzh::Status::output_too_small: return LZH_OUTPUT_TOO_SMALL;
    // The source is the caller's buffer of text_size bytes, which never ends early.
    case lzh::Status::short_text: break;
  }
  return LZH_BAD_ARGUMENT;
}

std::span<const std::uint8_t> bytes(const void* data, std::size_t size) {
  return {static_cast<const std::uint8_t*>(data), size};
}

// A size the caller's buffer has, with a null pointer only for nothing.
bool usable(const void* data, std::size_t size) { return data != nullptr || size == 0; }

}  // namespace

extern "C" {

size_t lzh_compress_bound(size_t text_size, unsigned flags) {
  if (static_cast<std::uint64_t>(text_size) > MAX_TEXT) return 0;
  // Every text byte costs at most one literal's code: a match of 3 or more bytes costs at
  // most a code and 14 bits of position, less than 3 literals. The empty text is one
  // literal; the last byte is filled up.
  const std::uint64_t symbols = text_size == 0 ? 1 : text_size;
  const std::uint64_t bits = symbols * lzh::HuffmanModel::LONGEST_CODE;
  const std::uint64_t bound = ((flags & LZH_CRC) != 0 ? 6 : 4) + (bits + 7) / 8;
  return bound > SIZE_MAX ? SIZE_MAX : static_cast<size_t>(bound);
}

lzh_status lzh_compress(const void* text, size_t text_size, void* out, size_t out_capacity,
                        size_t* out_size, unsigned flags) {
  if (out_size != nullptr) *out_size = 0;
  if (out_size == nullptr || !usable(text, text_size) || !usable(out, out_capacity) ||
      (flags & ~COMPRESS_FLAGS) != 0)
    return LZH_BAD_ARGUMENT;
  if (static_cast<std::uint64_t>(text_size) > MAX_TEXT) return LZH_TOO_LARGE;
  try {
    const lzh::EncodeOptions options{
        .encoder = (flags & LZH_SMALL) != 0 ? lzh::Encoder::small : lzh::Encoder::exact,
        .threads = (flags & THREAD_BITS) >> 8};
    lzh::SessionPtr session = lzh::new_session(options.threads);
    if (!session) return LZH_NO_MEMORY;
    lzh::SpanSource source(bytes(text, text_size));
    lzh::BufferSink sink(static_cast<std::uint8_t*>(out), out_capacity);
    const lzh::Status status =
        lzh::encode_stream(*session, source, text_size, sink, (flags & LZH_CRC) != 0, options);
    if (status == lzh::Status::ok) *out_size = sink.size();
    return c_status(status);
  } catch (...) {
    return LZH_NO_MEMORY;  // the codec throws nothing else than the allocations' failures
  }
}

lzh_status lzh_expand(const void* in, size_t in_size, void* out, size_t out_capacity, size_t* out_size,
                      size_t* in_used, unsigned flags) {
  if (out_size != nullptr) *out_size = 0;
  if (in_used != nullptr) *in_used = 0;
  if (out_size == nullptr || !usable(in, in_size) || !usable(out, out_capacity) || (flags & ~LZH_CRC) != 0)
    return LZH_BAD_ARGUMENT;
  const bool crc_mode = (flags & LZH_CRC) != 0;
  if (const auto refused = lzh::refused_before_decoding(bytes(in, in_size), crc_mode, out_capacity))
    return c_status(*refused);
  try {
    lzh::SessionPtr session = lzh::new_session();
    if (!session) return LZH_NO_MEMORY;
    lzh::SpanSource source(bytes(in, in_size));
    lzh::BufferSink sink(static_cast<std::uint8_t*>(out), out_capacity);
    std::uint64_t used = 0;
    const lzh::Status status = lzh::decode_stream(*session, source, sink, crc_mode, &used);
    if (status == lzh::Status::ok || status == lzh::Status::crc_mismatch) {
      *out_size = sink.size();
      if (in_used != nullptr) *in_used = static_cast<size_t>(used < in_size ? used : in_size);
    }
    return c_status(status);
  } catch (...) {
    return LZH_NO_MEMORY;
  }
}

lzh_status lzh_expanded_size(const void* in, size_t in_size, unsigned flags, uint32_t* text_size) {
  if (text_size != nullptr) *text_size = 0;
  if (text_size == nullptr || !usable(in, in_size) || (flags & ~LZH_CRC) != 0) return LZH_BAD_ARGUMENT;
  const std::optional<std::uint32_t> size = lzh::expanded_size(bytes(in, in_size), (flags & LZH_CRC) != 0);
  if (!size) return LZH_DAMAGED;
  *text_size = *size;
  return LZH_OK;
}

const char* lzh_status_name(lzh_status status) {
  switch (status) {
    case LZH_OK: return "ok";
    case LZH_DAMAGED: return "damaged";
    case LZH_CRC_MISMATCH: return "crc_mismatch";
    case LZH_OUTPUT_TOO_SMALL: return "output_too_small";
    case LZH_TOO_LARGE: return "too_large";
    case LZH_NO_MEMORY: return "no_memory";
    case LZH_BAD_ARGUMENT: return "bad_argument";
  }
  return "unknown";
}

const char* lzh_version(void) { return LZH_VERSION_STRING; }

}  // extern "C"

// expand_checks.h - what an expand into a buffer of known size can refuse before decoding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "constants.h"
#include "lzh/lzh.h"

namespace lzh {

// Every symbol takes at least one bit of code and gives at most 60 bytes of text, and a
// symbol that needs bits past the end is damage: so a length field beyond 480 bytes per
// code byte is damaged whatever the code holds. Otherwise a length field over `capacity`
// is output_too_small. Nothing when only decoding can tell.
inline std::optional<Status> refused_before_decoding(std::span<const std::uint8_t> code, bool crc_mode,
                                                     std::uint64_t capacity) {
  const std::optional<std::uint32_t> size = expanded_size(code, crc_mode);
  if (!size) return Status::damaged;
  const std::uint64_t code_bytes = code.size() - (crc_mode ? 6 : 4);
  if (*size > std::uint64_t{8} * LOOKAHEAD_SIZE * code_bytes) return Status::damaged;
  if (*size > capacity) return Status::output_too_small;
  return std::nullopt;
}

}  // namespace lzh

// session.h - everything one coding run works on, in one object the caller owns.
//
// A run never relies on what an earlier run left behind: the drivers reset the model,
// the CRC, the ring and the trees at their start, and make new bit buffers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dictionary.h"
#include "huffman_model.h"
#include "lzh/lzh.h"

namespace lzh {

// Bytes moved per call of the caller's ByteSource / ByteSink.
inline constexpr std::size_t STREAM_BLOCK = 64 * 1024;

class Session {
 public:
  std::unique_ptr<Dictionary> dictionary;  // ring and trees, from tree_alloc
  HuffmanModel model;
  std::array<std::uint8_t, STREAM_BLOCK> in_buffer{};
  std::array<std::uint8_t, STREAM_BLOCK> out_buffer{};
};

}  // namespace lzh

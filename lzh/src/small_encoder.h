// small_encoder.h - the encoder that writes smaller files in the same format.
#pragma once

#include <cstdint>

#include "lzh/lzh.h"
#include "session.h"

namespace lzh {

// encode_stream for Encoder::small (see lzh.h). `options` are handed on to the exact
// encoder when the text is coded that way too.
Status encode_small(Session& session, ByteSource& text, std::uint64_t text_size, ByteSink& out,
                    bool crc_mode, const EncodeOptions& options);

}  // namespace lzh

// encoder_choice.h - which encoder compresses: the environment's choice.
#pragma once

#include <optional>

#include "lzh/lzh.h"

namespace lzhpack {

// The encoder that a value of LZHPACK_ENCODER names: unset (null), empty or "exact" the
// exact one, "small" the small one; nullopt for anything else.
std::optional<lzh::Encoder> encoder_named(const char* value);

}  // namespace lzhpack

// encoder_choice.cpp - reading LZHPACK_ENCODER.
#include "encoder_choice.h"

#include <string_view>

namespace lzhpack {

std::optional<lzh::Encoder> encoder_named(const char* value) {
  // A string_view cannot be built from a null pointer, so an unset variable is compared as an
  // empty name.
  const std::string_view name = value != nullptr ? value : "";
  if (name.empty() || name == "exact") return lzh::Encoder::exact;
  if (name == "small") return lzh::Encoder::small;
  return std::nullopt;
}

}  // namespace lzhpack

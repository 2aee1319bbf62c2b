// path_text.h - the "Path: " text that lists a message's hops, wrapped onto continuation lines.
//
// Each routing line that names a BBS adds a hop: "!" and the BBS address up to its first
// dot. The text wraps after the hop that takes the column count past 72, onto a line that
// begins with six spaces. The whole text, "Path: " and the wraps included, never exceeds
// 999 characters: a hop that would take it past that is left out and changes nothing, and
// each later hop is tried on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/fixed_text.h"

namespace pathline {

inline constexpr std::size_t PATH_TEXT_LENGTH = 999;
inline constexpr int WRAP_COLUMN = 72;

class PathText {
 public:
  PathText();

  // Adds the hop for a routing line whose BBS address is `bbs`: "!" and `bbs` up to,
  // not including, its first "." (all of it when it has none). Every byte is copied
  // literally.
  void add_hop(std::string_view bbs);

  // The text as it stands: "Path: ", the hops, and a newline and six spaces per wrap.
  // It has no line end of its own.
  std::string_view view() const { return text_.view(); }

 private:
  common::FixedText<PATH_TEXT_LENGTH> text_;
  std::int16_t column_;
};

}  // namespace pathline

// path_text.cpp - building the wrapped "Path: " text one hop at a time.
#include "pathline/path_text.h"

namespace pathline {

namespace {

constexpr std::string_view PATH_PREFIX = "Path: ";
constexpr std::string_view WRAP = "\n      ";
constexpr std::int16_t CONTINUATION_COLUMN = 7;

}  // namespace

PathText::PathText() : text_(PATH_PREFIX), column_(static_cast<std::int16_t>(PATH_PREFIX.size())) {}

void PathText::add_hop(std::string_view bbs) {
  std::string_view name = bbs.substr(0, bbs.find('.'));
  std::size_t hop_length = 1 + name.size();
  int column = column_ + static_cast<int>(hop_length);
  bool wraps = column > WRAP_COLUMN;
  // The hop goes in whole, with its wrap, or not at all.
  if (text_.size() + hop_length + (wraps ? WRAP.size() : 0) > PATH_TEXT_LENGTH) return;
  text_.push_back('!');
  text_.append(name);
  if (wraps) {
    text_.append(WRAP);
    column_ = CONTINUATION_COLUMN;
  } else {
    column_ = static_cast<std::int16_t>(column);
  }
}

}  // namespace pathline

// ascii.h - the letter-case and white-space rules of the BBS text formats.
//
// Upper-casing touches the letters a to z only: bytes 0x80 to 0xFF and everything else
// pass unchanged, whatever the host's locale says. White space is the C `isspace` set of
// the "C" locale (space, tab, LF, VT, FF, CR), so a stray CR left by a damaged line end
// separates words instead of sticking to a value.
#pragma once

#include <span>

namespace common {

constexpr char to_upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr void upper_case_in_place(std::span<char> text) {
  for (char& c : text) c = to_upper_ascii(c);
}

constexpr bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace common

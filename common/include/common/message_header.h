// message_header.h - the S line and the routing lines of a BBS message.
//
// A message file starts with its S line ("S", a type character, the addressee, "@" and a
// BBS address, "<" and the sender, "$" and a message identifier), then the subject, then
// the routing lines, each holding "R:" and, after "@", the address of a BBS the message
// passed through. The two parsers fill one record each; a program keeps one of each for
// its whole run, and the fields persist from one call to the next (a routing line without
// "@" leaves `bbs` as the previous line set it).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "common/fixed_text.h"

namespace common {

inline constexpr std::size_t CALLSIGN_LENGTH = 6;
inline constexpr std::size_t ADDRESS_LENGTH = 40;
inline constexpr std::size_t BID_LENGTH = 12;

struct MessageHeader {
  char type = '\0';
  FixedText<CALLSIGN_LENGTH> to;
  FixedText<ADDRESS_LENGTH> at;
  FixedText<CALLSIGN_LENGTH> from;
  FixedText<BID_LENGTH> bid;
};

struct RouteInfo {
  FixedText<ADDRESS_LENGTH> bbs;
  FixedText<BID_LENGTH> bid;
};

// Parses one line as read from the message file, line end included. When it is an S line
// (longer than 2 characters, first character "S" or "s"), converts it to upper case in
// place (a to z only) and fills `header`; otherwise changes neither.
void parse_header_line(std::span<char> line, MessageHeader& header);

// Parses the rest of a routing line from its first "R:" on. Returns the length of `bbs`
// afterwards (0 when it is empty). The text is not changed.
int parse_route_line(std::string_view text, RouteInfo& route);

// The offset of the first "R:" in a line, or npos: a line holding it anywhere is a
// routing line.
std::size_t find_route_marker(std::string_view line);

}  // namespace common

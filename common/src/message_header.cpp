// message_header.cpp - the S-line and routing-line parsers.
//
// Both parsers walk the line once with a "current field" and a count of characters it may
// still take. Only markers switch fields; the count runs out silently, so an over-long
// value keeps its first characters. The S line has no separator but its three markers
// (white space is simply skipped), while on a routing line a space ends the field.
#include "common/message_header.h"

#include "common/ascii.h"

namespace common {

namespace {

bool is_storable(unsigned char c) { return c >= 0x21 && c <= 0x7F; }

}  // namespace

void parse_header_line(std::span<char> line, MessageHeader& header) {
  if (line.size() <= 2) return;
  if (line[0] != 'S' && line[0] != 's') return;

  upper_case_in_place(line);
  header.type = line[1];

  // `to` has no marker of its own: it is not cleared up front, but the first addressee
  // character replaces whatever it held.
  enum class Field { to, at, from, bid } current = Field::to;
  bool to_started = false;

  for (char c : line.subspan(2)) {
    switch (c) {
      case '@': current = Field::at; header.at.clear(); continue;
      case '<': current = Field::from; header.from.clear(); continue;
      case '$': current = Field::bid; header.bid.clear(); continue;
      default: break;
    }
    if (!is_storable(static_cast<unsigned char>(c))) continue;
    switch (current) {
      case Field::to:
        if (!to_started) {
          header.to.clear();
          to_started = true;
        }
        header.to.push_back(c);
        break;
      case Field::at: header.at.push_back(c); break;
      case Field::from: header.from.push_back(c); break;
      case Field::bid: header.bid.push_back(c); break;
    }
  }
}

int parse_route_line(std::string_view text, RouteInfo& route) {
  // The count is kept apart from the fields' fullness: a space ends the field for good
  // (until the next marker) even when it has room left.
  enum class Field { none, bbs, bid } current = Field::none;
  std::size_t count = 0;

  for (char c : text) {
    switch (c) {
      case '@': current = Field::bbs; route.bbs.clear(); count = ADDRESS_LENGTH; continue;
      case '$': current = Field::bid; route.bid.clear(); count = BID_LENGTH; continue;
      case ':': continue;
      case ' ': count = 0; continue;
      default: break;
    }
    if (count == 0 || !is_storable(static_cast<unsigned char>(c))) continue;
    if (current == Field::bbs) route.bbs.push_back(c);
    else if (current == Field::bid) route.bid.push_back(c);
    --count;
  }
  return static_cast<int>(route.bbs.size());
}

std::size_t find_route_marker(std::string_view line) { return line.find("R:"); }

}  // namespace common

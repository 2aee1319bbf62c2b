// header_parsers_fuzz.cpp - the S-line and routing-line parsers on arbitrary lines.
//
// The first line of the input is parsed as an S line, every later line as a routing line
// from its "R:" on, all into one pair of records, as a program does in one run. Besides
// memory errors, the target stops on any field that holds a byte its parser must never
// store.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/message_header.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool storable(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x21 && u <= 0x7F;
}

void check_header_field(std::string_view field) {
  for (char c : field) require(storable(c) && c != '@' && c != '<' && c != '$' && !(c >= 'a' && c <= 'z'));
}

void check_route_field(std::string_view field) {
  for (char c : field) require(storable(c) && c != '@' && c != '$' && c != ':');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t first_end = input.find('\n');
  std::size_t first_size = first_end == std::string_view::npos ? input.size() : first_end + 1;

  common::MessageHeader header;
  std::vector<char> line(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(first_size));
  common::parse_header_line(line, header);
  bool parsed = line.size() > 2 && (input[0] == 'S' || input[0] == 's');
  if (parsed) {
    for (char c : line) require(!(c >= 'a' && c <= 'z'));
  } else {
    require(std::string_view(line.data(), line.size()) == input.substr(0, first_size));
    require(header.type == '\0');
  }
  check_header_field(header.to);
  check_header_field(header.at);
  check_header_field(header.from);
  check_header_field(header.bid);

  common::RouteInfo route;
  std::string_view rest = input.substr(first_size);
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view text = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(text.size());
    std::size_t marker = common::find_route_marker(text);
    if (marker == std::string_view::npos) continue;
    int length = common::parse_route_line(text.substr(marker), route);
    require(length == static_cast<int>(route.bbs.size()));
    check_route_field(route.bbs);
    check_route_field(route.bid);
  }
  return 0;
}

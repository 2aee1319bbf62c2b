// configuration.cpp - reading TAMBERIX.CFG into the settings.
//
// Words are split on the C isspace set, not only spaces and tabs, so a stray CR left by
// a damaged line end never becomes part of a value. A keyword without a value word is
// ignored rather than given some earlier line's value.
#include "infoserver/configuration.h"

#include <array>
#include <string>

#include "common/ascii.h"

namespace infoserver {

namespace {

// The next word of `line` from `pos` on; empty when there is none. Moves `pos` past it.
std::string_view next_word(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && common::is_white_space(line[pos])) ++pos;
  std::size_t start = pos;
  while (pos < line.size() && !common::is_white_space(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

template <std::size_t N>
void store_upper(common::FixedText<N>& field, std::string_view value, std::size_t longest) {
  field.clear();
  for (char c : value.substr(0, longest)) field.push_back(common::to_upper_ascii(c));
}

template <std::size_t N>
void store_directory(common::FixedText<N>& field, std::string_view value) {
  store_upper(field, value, DIRECTORY_LENGTH);
  if (field.back() != '\\') field.push_back('\\');
}

void apply_line(std::string_view line, ServerSettings& settings) {
  std::size_t pos = 0;
  std::string_view keyword_word = next_word(line, pos);
  std::string_view value = next_word(line, pos);
  if (value.empty()) return;  // no word at all, or a keyword with no value

  // The longest keyword has 6 letters; a longer word matches none of them.
  if (keyword_word.size() > 6) return;
  std::array<char, 6> upper{};
  for (std::size_t i = 0; i < keyword_word.size(); ++i)
    upper[i] = common::to_upper_ascii(keyword_word[i]);
  std::string_view keyword(upper.data(), keyword_word.size());

  if (keyword == "PATH") store_directory(settings.path_dir, value);
  else if (keyword == "VARN") store_directory(settings.host_dir, value);
  else if (keyword == "MYCALL") store_upper(settings.mycall, value, common::CALLSIGN_LENGTH);
  else if (keyword == "MAIL") store_upper(settings.mail_name, value, MAIL_NAME_LENGTH);
  else if (keyword == "FILE") store_upper(settings.file_stem, value, FILE_STEM_LENGTH);
}

}  // namespace

void read_configuration_lines(platform::TextReader& reader, ServerSettings& settings) {
  std::array<char, CONFIG_LINE_LENGTH + 1> line;
  while (std::size_t n = reader.read_line(line.data(), CONFIG_LINE_LENGTH))
    apply_line(std::string_view(line.data(), n), settings);
}

bool read_configuration(ServerSettings& settings) {
  std::string path = std::string(settings.host_dir.view()) + std::string(CONFIG_FILE_NAME);
  bool absent = false;
  platform::TextReader reader(platform::open_file(path, "r", absent));
  if (!reader.is_open()) return absent;
  read_configuration_lines(reader, settings);
  return !reader.read_error();
}

}  // namespace infoserver

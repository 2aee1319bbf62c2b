// configuration.cpp - reading TAMBERIX.CFG into the settings.
//
// Words are split on the C isspace set, not only spaces and tabs, so a stray CR left by
// a damaged line end never becomes part of a value. A keyword without a value word is
// ignored rather than given some earlier line's value. The byte-order mark is looked for
// with a first read of its own length, so the first line still gets its full 79
// characters after it.
#include "infoserver/configuration.h"

#include <array>
#include <cerrno>

#include "common/ascii.h"
#include "platform/dos_file.h"
#include "platform/failure_note.h"

namespace infoserver {

namespace {

using Outcome = ConfigurationLine::Outcome;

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

// The keyword `word` names, in upper case, compared whole; empty when it names none.
std::string_view keyword_of(std::string_view word) {
  static constexpr std::array<std::string_view, 5> KEYWORDS = {"PATH", "VARN", "MYCALL", "MAIL",
                                                               "FILE"};
  for (std::string_view keyword : KEYWORDS) {
    if (word.size() != keyword.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = common::to_upper_ascii(word[i]) == keyword[i];
    if (same) return keyword;
  }
  return {};
}

ConfigurationLine apply_line(std::string_view text, ServerSettings& settings) {
  ConfigurationLine line;
  line.text = text;
  std::size_t pos = 0;
  line.word = next_word(text, pos);
  if (line.word.empty()) return line;
  line.keyword = keyword_of(line.word);
  std::string_view value = next_word(text, pos);
  if (line.keyword.empty()) {
    line.outcome = Outcome::not_a_keyword;
    return line;
  }
  if (value.empty()) {
    line.outcome = Outcome::no_value;
    return line;
  }
  line.outcome = Outcome::applied;
  line.value = value;

  std::string_view keyword = line.keyword;
  if (keyword == "PATH") {
    store_directory(settings.path_dir, value);
    line.longest = DIRECTORY_LENGTH;
  } else if (keyword == "VARN") {
    store_directory(settings.host_dir, value);
    line.longest = DIRECTORY_LENGTH;
  } else if (keyword == "MYCALL") {
    store_upper(settings.mycall, value, common::CALLSIGN_LENGTH);
    line.longest = common::CALLSIGN_LENGTH;
  } else if (keyword == "MAIL") {
    store_upper(settings.mail_name, value, MAIL_NAME_LENGTH);
    line.longest = MAIL_NAME_LENGTH;
  } else {
    store_upper(settings.file_stem, value, FILE_STEM_LENGTH);
    line.longest = FILE_STEM_LENGTH;
  }
  return line;
}

}  // namespace

std::string configuration_path(const ServerSettings& settings) {
  return std::string(settings.host_dir.view()) + std::string(CONFIG_FILE_NAME);
}

void read_configuration_lines(platform::TextReader& reader, ServerSettings& settings,
                              const ConfigurationObserver& observer) {
  std::array<char, CONFIG_LINE_LENGTH + 1> line;
  // The first read takes as many characters as the mark has. When they are not the mark,
  // they begin the first line, which is read on to its full length.
  std::size_t n = reader.read_line(line.data(), BYTE_ORDER_MARK.size());
  if (std::string_view(line.data(), n) == BYTE_ORDER_MARK) {
    ConfigurationLine mark;
    mark.text = BYTE_ORDER_MARK;
    mark.outcome = Outcome::byte_order_mark;
    if (observer) observer(mark);
    n = 0;
  }
  if (n == BYTE_ORDER_MARK.size() && line[n - 1] != '\n')
    n += reader.read_line(line.data() + n, CONFIG_LINE_LENGTH - n);
  if (n == 0) n = reader.read_line(line.data(), CONFIG_LINE_LENGTH);
  for (; n != 0; n = reader.read_line(line.data(), CONFIG_LINE_LENGTH)) {
    ConfigurationLine made = apply_line(std::string_view(line.data(), n), settings);
    if (observer) observer(made);
  }
}

bool read_configuration(ServerSettings& settings, const ConfigurationObserver& observer) {
  bool absent = false;
  const std::string path = configuration_path(settings);
  const platform::DosPath dos_path(path);
  platform::ByteInput file(platform::open_file(dos_path, "r", absent));
  // Only a configuration that is not there at all is no configuration: a directory or a
  // FIFO of that name is one that cannot be read, and so is a name that cannot be looked up.
  if (!file.is_open()) {
    const int error = errno;
    const std::optional<bool> there = platform::exists(dos_path);
    if (absent && there == false) return true;
    // A directory or a FIFO (which some systems refuse to open at all).
    const bool not_a_file = there == true && !platform::file_size(dos_path);
    platform::note_failure("TAMBERIX.CFG " + platform::quoted(path) +
                               (not_a_file ? " is not a regular file: nothing is answered"
                                           : " cannot be read: nothing is answered"),
                           not_a_file ? 0 : error);
    return false;
  }
  platform::TextReader reader(file);
  read_configuration_lines(reader, settings, observer);
  if (reader.read_error())
    platform::note_failure("TAMBERIX.CFG " + platform::quoted(path) +
                           " cannot be read to its end: nothing is answered", errno);
  return !reader.read_error();
}

}  // namespace infoserver

// configuration.h - the configuration file TAMBERIX.CFG.
//
// A text file of lines of words: a keyword (PATH, VARN, MYCALL, MAIL, FILE, in any
// case) and its value; further words are ignored, and so is any line whose first word is
// not a keyword, or a keyword with no value. Values are stored in upper case, cut to
// their field; PATH and VARN always end with a backslash. The file is optional. A UTF-8
// byte-order mark at its very start (Windows editors write one) is skipped: it is not
// part of the first line.
//
// The reading can tell an observer what it made of each line; the setup check
// (setup_check.h) uses that to show a person the file exactly as a run reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "infoserver/server_settings.h"
#include "platform/text_file.h"

namespace infoserver {

inline constexpr std::size_t CONFIG_LINE_LENGTH = 79;   // longer lines are read in pieces
inline constexpr std::string_view CONFIG_FILE_NAME = "TAMBERIX.CFG";
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// What the reading made of one line as read (a piece of at most CONFIG_LINE_LENGTH
// characters; the rest of a longer line comes as a line of its own).
struct ConfigurationLine {
  enum class Outcome {
    blank,           // no word at all
    applied,         // a keyword and its value: the setting was replaced
    no_value,        // a keyword alone: ignored
    not_a_keyword,   // the first word is none of the keywords: ignored
    byte_order_mark, // the mark before the first line (text): skipped, no line
  };
  std::string_view text;      // the line as read, its line end included
  Outcome outcome = Outcome::blank;
  std::string_view keyword;   // applied, no_value: the keyword in upper case
  std::string_view word;      // the first word as written
  std::string_view value;     // applied: the value word as written, before any cut
  std::size_t longest = 0;    // applied: the longest value the setting keeps
};
using ConfigurationObserver = std::function<void(const ConfigurationLine&)>;

// host_dir + "TAMBERIX.CFG", host_dir as the command line gave it.
std::string configuration_path(const ServerSettings& settings);

// Reads configuration_path(settings) and updates `settings`. A missing file changes
// nothing. False when the file is there but cannot be opened or read to its end (or its
// name cannot be looked up): the settings are then not known, and no reply may be sent
// with the wrong ones. `observer`, when given, hears of every line in order.
bool read_configuration(ServerSettings& settings, const ConfigurationObserver& observer = {});

// The same from an open reader, line by line to its end: the form the tests and the fuzz
// target use.
void read_configuration_lines(platform::TextReader& reader, ServerSettings& settings,
                              const ConfigurationObserver& observer = {});

}  // namespace infoserver

// configuration.h - the configuration file TAMBERIX.CFG.
//
// A text file of lines of words: a keyword (PATH, VARN, MYCALL, MAIL, FILE, in any
// case) and its value; further words are ignored, and so is any line whose first word is
// not a keyword, or a keyword with no value. Values are stored in upper case, cut to
// their field; PATH and VARN always end with a backslash. The file is optional.
#pragma once

#include <cstddef>

#include "infoserver/server_settings.h"
#include "platform/dos_file.h"

namespace infoserver {

inline constexpr std::size_t CONFIG_LINE_LENGTH = 79;   // longer lines are read in pieces
inline constexpr std::string_view CONFIG_FILE_NAME = "TAMBERIX.CFG";

// Reads host_dir + "TAMBERIX.CFG" (host_dir as the command line gave it) and updates
// `settings`. A missing file changes nothing. False when the file is there but cannot
// be opened or read to its end (or its name cannot be looked up): the settings are then
// not known, and no reply may be sent with the wrong ones.
bool read_configuration(ServerSettings& settings);

// The same from an open reader, line by line to its end: the form the tests and the fuzz
// target use.
void read_configuration_lines(platform::TextReader& reader, ServerSettings& settings);

}  // namespace infoserver

// server_settings.h - the info server's settings and its command line.
//
// Every setting is a fixed-length text. The command line sets `message_file`,
// `host_dir` and `mycall`; the configuration file may then replace all but the first
// (configuration.h). The directories are prefixes: a file name is appended to them
// directly, so a directory must carry its closing backslash (or slash).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "common/message_header.h"

namespace infoserver {

inline constexpr std::size_t ARGUMENT_LENGTH = 128;    // message_file and host_dir as given
inline constexpr std::size_t DIRECTORY_LENGTH = 128;   // PATH and VARN, before the backslash
inline constexpr std::size_t MAIL_NAME_LENGTH = 12;
inline constexpr std::size_t FILE_STEM_LENGTH = 8;

struct ServerSettings {
  common::FixedText<ARGUMENT_LENGTH> message_file;
  common::FixedText<DIRECTORY_LENGTH + 1> host_dir;   // room for the closing backslash
  common::FixedText<common::CALLSIGN_LENGTH> mycall;
  common::FixedText<DIRECTORY_LENGTH + 1> path_dir;   // empty: the current directory
  common::FixedText<MAIL_NAME_LENGTH> mail_name{std::string_view("MAIL.IN")};
  common::FixedText<FILE_STEM_LENGTH> file_stem{std::string_view("INFO")};
};

// Takes the command line (the arguments after the program name): the message file and
// the host directory unchanged, the callsign in upper case, each cut to its length. A
// missing argument leaves its setting empty; arguments after the third are ignored.
void take_arguments(std::span<const std::string_view> args, ServerSettings& settings);

// The mail import file: host_dir followed directly by mail_name.
std::string mail_import_path(const ServerSettings& settings);

// The info file of a number formatted with three digits ("007"): path_dir, file_stem, a
// dot and the number, joined with nothing between.
std::string info_file_name(const ServerSettings& settings, std::string_view formatted_number);

}  // namespace infoserver

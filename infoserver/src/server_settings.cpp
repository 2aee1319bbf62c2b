// server_settings.cpp - the command line of the info server.
#include "infoserver/server_settings.h"

#include "common/ascii.h"

namespace infoserver {

// A setting whose argument is missing keeps its earlier value, while an empty argument overwrites
// it.
void take_arguments(std::span<const std::string_view> args, ServerSettings& settings) {
  if (args.size() > 0) settings.message_file.assign(args[0]);
  if (args.size() > 1) settings.host_dir.assign(args[1].substr(0, ARGUMENT_LENGTH));
  if (args.size() > 2) {
    settings.mycall.clear();
    for (char c : args[2].substr(0, common::CALLSIGN_LENGTH))
      settings.mycall.push_back(common::to_upper_ascii(c));
  }
}

std::string mail_import_path(const ServerSettings& settings) {
  // No separator is put in between: host_dir "/var/bbs" with mail_name "MAIL.IN" gives
  // "/var/bbsMAIL.IN".
  return std::string(settings.host_dir.view()) + std::string(settings.mail_name.view());
}

std::string info_file_name(const ServerSettings& settings, std::string_view formatted_number) {
  // The number is used as it comes, so callers pad it first: with stem "INFO", 7 must arrive as
  // "007" to give "INFO.007".
  return std::string(settings.path_dir.view()) + std::string(settings.file_stem.view()) + "." +
         std::string(formatted_number);
}

}  // namespace infoserver

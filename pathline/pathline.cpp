// pathline.cpp - moving the message aside, copying it back rewritten, and never losing it.
//
// The run has three states: backed up (the message exists only under the backup name),
// copying (the new file grows under the message's own name), finished (the backup
// deleted). The backup is deleted only after the new file and then its directory are
// flushed to the disk, so a power cut at any moment leaves the message whole under one
// of the two names. Any failure while copying puts the message back as it was.
#include "pathline/pathline.h"

#include <cstdio>
#include <string>

#include "pathline/rewrite.h"
#include "platform/dos_file.h"

namespace pathline {

namespace {

// The copy from the backup to a new file under the message's name. `created` tells
// whether the new file came into being, so that only a file of our own is ever removed.
bool copy_back(const std::string& backup, const std::string& message, bool& created) {
  platform::TextReader in(platform::open_file(backup, "r"));
  if (!in.is_open()) return false;
  // `message` is already the name on disk and no longer exists; opening it through
  // open_file would look it up again and could land on a sibling that differs only in
  // letter case.
  platform::TextWriter out(platform::open_host_file(message, "w"));
  created = out.is_open();
  if (!created) return false;
  bool copied = rewrite_message(in, out);
  bool synced = out.sync();
  bool closed = out.close();
  return copied && synced && closed && platform::flush_directory_of(message);
}

}  // namespace

int run_pathline(std::string_view argument) {
  const std::string message = platform::host_path(argument.substr(0, NAME_LENGTH));
  const std::string backup = message + ".BAK";
  if (!platform::rename_no_replace(message, backup)) return EXIT_FAILED;

  bool created = false;
  if (!copy_back(backup, message, created)) {
    if (created) platform::remove_file(message);
    platform::rename_no_replace(backup, message);
    return EXIT_FAILED;
  }
  return platform::remove_file(backup) ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace pathline

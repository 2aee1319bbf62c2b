// pathline.cpp - moving the message aside, writing it anew, and never losing it.
//
// The message's name never holds a partial text. The run goes: backed up (the message
// renamed to its backup name), copying (the new text grows under a temporary name in
// the same directory, created exclusively so that no existing file is touched), named
// (the new file, flushed to the disk, renamed to the message's name, never over an
// existing file), finished (the directory flushed, the backup deleted). A crash or a
// kill at any moment leaves under the message's name the whole original, the whole new
// text, or nothing while the backup holds the whole original. Any failure before the
// new file has its name removes the temporary file and gives the backup its old name
// again.
//
// The message named by a symbolic link is the file the link names: the backup and the
// temporary file are made in that file's directory, and the link stays. The new file
// keeps the message's permission bits, and its owner and group where the run may set
// them (it is made readable by its owner only until then). A second hard link of the
// message keeps the original text: the new file is a file of its own.
#include "pathline/pathline.h"

#include <cstdio>
#include <string>

#include "pathline/rewrite.h"
#include "platform/dos_file.h"

namespace pathline {

namespace {

// The temporary name is the message's name with one of these; a name left over by a
// crash is skipped, never reused.
constexpr std::string_view TEMPORARY_SUFFIX = ".NEW";
constexpr int TEMPORARY_NAMES = 10;

// Creates the temporary file beside `message`; its name goes to `name`.
std::FILE* create_temporary(const std::string& message, std::string& name) {
  for (int i = 0; i < TEMPORARY_NAMES; ++i) {
    name = message + std::string(TEMPORARY_SUFFIX) + (i == 0 ? "" : std::to_string(i));
    if (std::FILE* file = platform::create_new_file(name)) return file;
  }
  return nullptr;
}

// The copy from the backup to a new file under a temporary name, flushed to the disk.
// `temporary` is set once the file exists, so that only a file of our own is removed.
bool write_new_text(const std::string& backup, const std::string& message,
                    std::string& temporary) {
  // The backup is the message's name on disk plus ".BAK": opened as it stands, with no
  // lookup that could land on a sibling in another letter case.
  platform::TextReader in(platform::open_host_file(backup, "r"));
  if (!in.is_open()) return false;
  std::string name;
  platform::TextWriter out(create_temporary(message, name));
  if (!out.is_open()) return false;
  temporary = name;
  if (!platform::copy_permissions(in.stream(), out.stream())) return false;
  bool copied = rewrite_message(in, out);
  bool synced = out.sync();
  bool closed = out.close();
  return copied && synced && closed;
}

}  // namespace

int run_pathline(std::string_view argument) {
  const std::optional<std::string> found = platform::file_path(argument.substr(0, NAME_LENGTH));
  if (!found) return EXIT_FAILED;
  const std::string& message = *found;
  const std::string backup = message + ".BAK";
  if (!platform::rename_no_replace(message, backup)) return EXIT_FAILED;

  std::string temporary;
  if (!write_new_text(backup, message, temporary) ||
      !platform::rename_host_file(temporary, message)) {
    if (!temporary.empty()) platform::remove_host_file(temporary);
    platform::rename_host_file(backup, message);
    return EXIT_FAILED;
  }
  // The new name must be on the disk before the only other whole copy goes.
  if (!platform::flush_directory_of(message)) return EXIT_FAILED;
  return platform::remove_host_file(backup) ? EXIT_DONE : EXIT_FAILED;
}

}  // namespace pathline

// pathline.cpp - the message rewritten beside itself and put under its name in one step.
//
// The message's name holds a whole text at every moment, through kill -9 and power loss:
// the original until one rename puts the whole new text there. The run goes:
//
//   locked    the message opened and its exclusive lock taken, the lock that appending
//             runs take: one that is appending is waited for, and none can append
//             until the new text has the name, so no appended text is cut off;
//   backed up the backup made as a second name of the message (a hard link, or a
//             flushed copy where the file system has no links), never over an existing
//             file: a leftover backup, the mark of a run that did not finish, ends the
//             run before anything changes;
//   copying   the new text written under a temporary name beside the message (created
//             exclusively; a name left by a crash is skipped), read through the locked
//             descriptor, with the message's permissions, and flushed to the disk;
//   named     the new file renamed over the message's name, the directory flushed;
//   finished  the backup deleted, the directory flushed again, the lock released.
//
// A failure before the rename, or a termination signal (held from the backup on, and
// asked after by the copy), removes the temporary file and the backup and leaves the
// message as it was. A kill can leave the backup and a partial temporary file beside it;
// a power cut before the last flush, the backup.
//
// The message named by a symbolic link is the file the link names: the backup and the
// temporary file are made in that file's directory, and the link stays. A second hard
// link of the message keeps the original text: the new text is a file of its own.
#include "pathline/pathline.h"

#include <cerrno>
#include <optional>
#include <string>

#include "pathline/rewrite.h"
#include "platform/byte_stream.h"
#include "platform/dos_file.h"
#include "platform/failure_note.h"
#include "platform/message_replace.h"
#include "platform/termination.h"
#include "platform/text_file.h"

namespace pathline {

namespace {

// The temporary name is the message's name with one of these; a name left over by a
// crash is skipped, never reused.
constexpr std::string_view TEMPORARY_SUFFIX = ".NEW";
constexpr int TEMPORARY_NAMES = 10;

// Creates the temporary file beside `message`; its name goes to `name` once it exists,
// so that only a file of our own is ever removed.
platform::File create_temporary(const platform::HostPath& message,
                                std::optional<platform::HostPath>& name) {
  for (int i = 0; i < TEMPORARY_NAMES; ++i) {
    platform::HostPath candidate =
        message.with_suffix(std::string(TEMPORARY_SUFFIX) + (i == 0 ? "" : std::to_string(i)));
    if (platform::File file = platform::create_new_file(candidate); file.is_open()) {
      name = std::move(candidate);
      return file;
    }
  }
  return platform::File();
}

// The rewrite of `old_bytes` into `new_file`, flushed to the disk and closed.
bool write_new_text(platform::ByteInput& old_bytes, platform::File new_file) {
  platform::ByteOutput new_bytes(std::move(new_file));
  platform::TextReader in(old_bytes);
  platform::TextWriter out(new_bytes);
  bool copied = rewrite_message(in, out);
  bool synced = out.sync();
  bool closed = new_bytes.close();
  return copied && synced && closed;
}

}  // namespace

// Notes why the run fails (shown under -v) and gives the failure status.
int failed(const std::string& what, int error = 0) {
  platform::note_failure(what, error);
  return EXIT_FAILED;
}

int run(std::span<const std::string_view> args) {
  if (args.empty()) return failed("no message file given");
  const std::string_view argument = args[0].substr(0, NAME_LENGTH);
  const std::string shown = platform::quoted(argument);
  const std::optional<platform::HostPath> found =
      platform::file_path(platform::DosPath(argument));
  if (!found) return failed("the message file " + shown + " cannot be looked up", errno);
  const platform::HostPath& message = *found;
  platform::File message_file = platform::open_locked_for_reading(message);
  if (!message_file.is_open())
    return failed("the message file " + shown + " cannot be opened; nothing was changed", errno);

  // From the backup on, a termination signal waits until the name holds a whole text
  // and nothing of this run is left beside it.
  platform::TerminationHold hold;
  const platform::HostPath backup = message.with_suffix(".BAK");
  if (!platform::make_backup(message_file, message, backup)) {
    if (platform::exists(backup) == true)
      return failed("the backup " + platform::quoted(backup.text()) +
                    " is there already (left by a run that did not finish, in any letter "
                    "case); nothing was changed");
    return failed("the backup " + platform::quoted(backup.text()) +
                      " cannot be made; nothing was changed",
                  errno);
  }

  std::optional<platform::HostPath> temporary;
  platform::File new_file = create_temporary(message, temporary);
  bool ready =
      new_file.is_open() && platform::copy_permissions(message_file.get(), new_file.get());
  // Read through the locked descriptor, which holds the lock to the end of the run.
  platform::ByteInput old_bytes(std::move(message_file));
  ready = ready && write_new_text(old_bytes, std::move(new_file));
  // A signal noted during the copy (which stops it) or after it keeps the old text.
  if (!ready || platform::termination_requested() ||
      !platform::replace_file(*temporary, message, old_bytes)) {
    const int error = errno;
    // Still open when its permissions could not be set; Windows deletes no open file.
    new_file.close();
    if (temporary) platform::remove_host_file(*temporary);
    platform::remove_host_file(backup);
    return failed("the new text of " + shown +
                      " cannot be written beside it or given its name; the message is as it was",
                  error);
  }
  // The new name must be on the disk before the backup, the other whole text, goes; and
  // the backup's removal too, or a power cut could leave one that stops the next run.
  bool finished = platform::flush_directory_of_host(message) &&
                  platform::remove_host_file(backup) &&
                  platform::flush_directory_of_host(message);
  if (!finished)
    return failed("the message " + shown + " is rewritten, but its backup " +
                      platform::quoted(backup.text()) +
                      " cannot be deleted or the directory flushed",
                  errno);
  return EXIT_DONE;
}

}  // namespace pathline

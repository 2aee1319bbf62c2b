// pathline.h - the pathline program: a message file rewritten in place, a backup kept meanwhile.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace pathline {

// The message-file argument is cut to this many characters.
inline constexpr std::size_t NAME_LENGTH = 128;
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 255;

// Rewrites the message file named by the first of `args` (the arguments after the
// program's name; the others are ignored, none names no file) with rewrite_message, and
// returns the exit status.
// The file's name is found on disk once (a symbolic link followed to the file it names).
// The run takes the message's exclusive lock, waiting for a run that holds it; makes
// name + ".BAK" a second name of the message (never over an existing file, in any letter
// case); writes the new text under a temporary name beside it, flushed; renames it over
// the message's name in one step; and deletes the backup once the directory is on the
// disk. The name holds the whole original or the whole new text at every moment.
//   EXIT_DONE    the file was rewritten and the backup deleted;
//   EXIT_FAILED  nothing changed: no such regular file, a file of the backup's name was
//        there, or the backup, the new file, a write, the flush or the rename failed (the
//        temporary file and the backup are removed); or the directory could not be
//        flushed or the backup deleted at the end (the rewritten message stands).
// A termination signal during the run is obeyed once the name holds a whole text again
// and the run's other files are gone: before the rename, the message stays as it was.
// Prints nothing.
int run(std::span<const std::string_view> args);

}  // namespace pathline

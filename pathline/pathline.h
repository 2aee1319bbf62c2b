// pathline.h - the pathline program: a message file rewritten in place through a backup.
#pragma once

#include <cstddef>
#include <string_view>

namespace pathline {

// The message-file argument is cut to this many characters.
inline constexpr std::size_t NAME_LENGTH = 128;
inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 255;

// Rewrites the message file `argument` (rewrite_message) and returns the exit status.
// The file's name is found on disk once (a symbolic link followed to the file it
// names); the message moves to that name + ".BAK" (never over an existing file, in any
// letter case), the new text is written under a temporary name beside it, flushed, and
// given the message's name, and the backup is deleted once the directory is on the disk.
//   0    the file was rewritten and the backup deleted;
//   255  the rename failed (nothing changed); or the copy failed (the backup could not
//        be read, the new file could not be created, written, flushed or closed), in
//        which case the new file is removed and the backup takes its old name again; or
//        the directory could not be flushed or the backup deleted at the end (the
//        rewritten message stands, the backup stays).
// Prints nothing.
int run_pathline(std::string_view argument);

}  // namespace pathline

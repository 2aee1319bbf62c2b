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
// The file's name is found on disk once; the message moves to that name + ".BAK" (never
// over an existing file, in any letter case), is copied back under its own name, and the
// backup is deleted once the new file and its directory are on the disk.
//   0    the file was rewritten and the backup deleted;
//   255  the rename failed (nothing changed); or the copy failed (the backup could not
//        be read, the new file could not be created, written, flushed or closed), in
//        which case the partial new file is removed and the backup takes its old name
//        again; or the backup could not be deleted at the end (the rewritten message
//        stands, the backup stays).
// Prints nothing.
int run_pathline(std::string_view argument);

}  // namespace pathline

// message_replace.h - a file's whole text replaced by a new one, its name never without a
// whole text.
//
// pathline rewrites a message that the BBS and other runs read and append to. Its name
// must hold the whole old text or the whole new one at every moment, through kill -9 and
// power loss, and a run that appends to it must be waited for, never cut off. So:
//
//   - The file is read through a descriptor that holds the exclusive advisory lock, the
//     one LockedAppend takes (flock on POSIX, LockFileEx on Windows), from before the
//     first byte is read until the new text has the name.
//   - The backup is another name for the same file (a hard link), so making it never
//     takes the message's name away; where the file system has no links, a copy.
//   - The new text, written and flushed under a name of its own, takes the message's
//     name in one replacing rename.
#pragma once

#include "platform/byte_stream.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace platform {

// Opens the regular file at the host path `path` for reading and waits for its exclusive
// lock; a run that holds it is waited for (a termination signal during the wait ends the
// run at once, nothing changed). Once it is held, `path` must still name the locked file
// (it may have been replaced meanwhile): otherwise the name is opened again. The lock
// lasts as long as the file is open. Not open on failure: no such file, not a regular
// file (never waited on, as a FIFO would be), or the lock could not be taken.
File open_locked_for_reading(const HostPath& path);

// Makes the host path `backup` a name for the file open as `file` at `path`: a second
// hard link; where the file system has none, a new file of its own (readable by its
// owner only) with a copy of the file's bytes, flushed to the disk. Never over an
// existing file, whatever its letter case. False when a file of that name exists or the
// backup cannot be made; nothing is left behind then. `file` is left at its start.
bool make_backup(File& file, const HostPath& path, const HostPath& backup);

// Gives the file at the host path `from` the name `to` in one step, replacing the file
// that `to` names: at every moment `to` names the one or the other. `locked` reads the
// old file through its lock (open_locked_for_reading). Where the system renames over an
// open file (POSIX; Windows 10 on NTFS) it stays open, and the lock held, through the
// rename; elsewhere on Windows it is closed just before, and a run that opens the old
// file in that instant makes the rename fail.
bool replace_file(const HostPath& from, const HostPath& to, ByteInput& locked);

}  // namespace platform

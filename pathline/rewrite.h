// rewrite.h - one pass over a message: its routing block folded into one "Path: " line.
#pragma once

#include <cstddef>

#include "platform/dos_file.h"

namespace pathline {

// One read of the first line or of any line after the subject takes at most this many
// characters; the rest of a longer line comes as lines of their own.
inline constexpr std::size_t LINE_LENGTH = 254;
// One read of the subject takes at most this many characters.
inline constexpr std::size_t SUBJECT_LENGTH = 79;

// Copies the message read from `in` to `out`, line by line. The first line goes out as
// parse_header_line leaves it (an S line upper-cased), the subject unchanged. The routing
// block (the lines directly after the subject that hold "R:") is replaced by its last
// line, whole as read, and the path text of its hops with one newline; every later line
// is copied unchanged. A file of one line gets no Path line; a file that ends inside the
// block gets it at its end. A Ctrl-Z ends the text that is rewritten; it and every byte
// after it follow the rewritten text unchanged.
//
// Holds only fixed buffers: one line, the kept routing line and the path text. Returns
// true when `in` was read to its end without a read error and `out` took every byte.
// Closes neither stream.
bool rewrite_message(platform::TextReader& in, platform::TextWriter& out);

}  // namespace pathline

// rewrite.h - one pass over a message: its routing block folded into one "Path: " line.
#pragma once

#include "platform/text_file.h"

namespace pathline {

// Copies the message read from `in` to `out`, line by line, in the pieces of
// common/message_lines.h. The first line goes out as
// parse_header_line leaves it (an S line upper-cased), the subject unchanged. The routing
// block (the lines directly after the subject that hold "R:") is replaced by its last
// line, whole as read, and the path text of its hops with one newline; every later line
// is copied unchanged. A file of one line gets no Path line; a file that ends inside the
// block gets it at its end. A Ctrl-Z ends the text that is rewritten; it and every byte
// after it follow the rewritten text unchanged.
//
// The Path line always begins a line: where the text before it has no line end, one is
// written first.
//
// Holds only fixed buffers: one line, the kept routing line and the path text. Returns
// true when `in` was read to its end without a read error and `out` took every byte;
// false also when a termination signal waits (termination.h), which stops the copy early.
// Closes neither stream.
bool rewrite_message(platform::TextReader& in, platform::TextWriter& out);

}  // namespace pathline

// message_lines.h - how much of a message file one read takes.
//
// The BBS's own tools read a message file in fixed pieces, and so does every program
// here: a line longer than its limit is read as several lines, the rest of it coming as
// lines of their own.
#pragma once

#include <cstddef>

namespace common {

// The first line, and every line after the subject.
inline constexpr std::size_t MESSAGE_LINE_LENGTH = 254;
// The subject, the second line.
inline constexpr std::size_t SUBJECT_LENGTH = 79;

}  // namespace common

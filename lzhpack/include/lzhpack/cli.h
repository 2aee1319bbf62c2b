// cli.h - the lzhpack command line, from the arguments to the exit status.
//
//   lzhpack E input output skip-count [crc-flag]   compress input, less its first lines
//   lzhpack D input output [crc-flag]              expand input onto the end of output
//
// The environment variable LZHPACK_ENCODER chooses E's encoder: "exact" (also when unset
// or empty) or "small"; any other value is refused (status 1) before a file is opened.
// The mode letter may be lower case. The CRC flag is on when its first character is "1",
// and it is read only when it is the last argument (five arguments for E, four for D).
// The exit status is 0 on success and 1 on every failure; nothing is printed. The order
// in which the files are opened decides which of them exist after a failure: the input
// first, then the codec's storage, then the output. After a failed check of the CRC word
// or a damaged compressed file, the output file is put back as it was before the run.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "lzh/lzh.h"

namespace lzhpack {

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;

// The largest skip count: the count is a 16-bit signed number on the BBS side.
inline constexpr unsigned MAX_SKIP_COUNT = 32767;

// Reads the skip count: leading spaces and tabs, one sign, the digits up to the first
// other character (none reads as 0). nullopt unless the value is 1 to MAX_SKIP_COUNT; a
// larger value is refused, never wrapped.
std::optional<unsigned> read_skip_count(std::string_view arg);

// Where the codec's storage comes from; tests hand in one that fails.
using SessionMaker = lzh::SessionPtr (*)();

// Runs one command line. `args` are the arguments after the program's name.
int run(std::span<const std::string_view> args);
// The same with the codec's storage from `make_session`.
int run(std::span<const std::string_view> args, SessionMaker make_session);

}  // namespace lzhpack

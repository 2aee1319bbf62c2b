// thread_count.h - how many threads lzhpack E finds its matches on.
//
// LZHPACK_THREADS, when set, gives the number (1 to 64; 1 keeps all the work on one
// thread). Otherwise E takes one thread per processor the run may use (its affinity),
// at most DEFAULT_MAX_THREADS, except for a text below SMALL_TEXT bytes, which one
// thread codes sooner than several can be started and fed. The output is the same for
// every number.
#pragma once

#include <cstdint>
#include <optional>

namespace lzhpack {

inline constexpr unsigned MAX_THREADS = 64;
inline constexpr unsigned DEFAULT_MAX_THREADS = 8;
inline constexpr std::uint64_t SMALL_TEXT = 64 * 1024;  // measured: below it, threads gain nothing

// Reads the value of LZHPACK_THREADS (null when it is not set): 0 when unset, the number
// when it is one of 1 to MAX_THREADS in decimal digits and nothing else, else nullopt.
std::optional<unsigned> read_thread_setting(const char* value);

// The threads for a text of `text_size` bytes, given the setting (0: none).
unsigned encode_threads(unsigned setting, std::uint64_t text_size);

}  // namespace lzhpack

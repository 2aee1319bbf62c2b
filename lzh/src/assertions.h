// assertions.h - LZH_ASSERT, the check of a precondition that callers inside the codec
// must meet (a count or a position within its bounds). Built in debug builds and
// where LZH_ASSERTIONS is defined (the sanitizer presets); elsewhere it is nothing, and
// its condition is not evaluated. A failed check names itself on standard error and
// aborts: it is a fault of the codec, never of the input.
#pragma once

#if defined(LZH_ASSERTIONS)
#include <cstdio>
#include <cstdlib>

namespace lzh::detail {
[[noreturn]] inline void assertion_failed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: LZH_ASSERT(%s) failed\n", file, line, condition);
  std::abort();
}
}  // namespace lzh::detail

#define LZH_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : ::lzh::detail::assertion_failed(#condition, __FILE__, __LINE__))
#else
#define LZH_ASSERT(condition) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif

// thread_count.cpp - the LZHPACK_THREADS setting and the default number of threads.
#include "lzhpack/thread_count.h"

#include <algorithm>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <bit>
#else
#include <sched.h>
#endif

namespace lzhpack {

namespace {

// The processors this run may use: fewer than the machine has under an affinity mask
// (taskset, a container's CPU set), where more threads would only take turns. 0 when the
// system does not tell.
unsigned usable_processors() {
#ifdef _WIN32
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
#else
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

}  // namespace

std::optional<unsigned> read_thread_setting(const char* value) {
  if (value == nullptr) return 0;
  const std::string_view text(value);
  if (text.empty() || text.size() > 3) return std::nullopt;  // "064" is still 64
  unsigned number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  if (number < 1 || number > MAX_THREADS) return std::nullopt;
  return number;
}

unsigned encode_threads(unsigned setting, std::uint64_t text_size) {
  if (setting != 0) return setting;
  if (text_size < SMALL_TEXT) return 1;
  // 0 when the system does not tell: one thread.
  return std::clamp(usable_processors(), 1u, DEFAULT_MAX_THREADS);
}

}  // namespace lzhpack

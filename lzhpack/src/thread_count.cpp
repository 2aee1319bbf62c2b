// thread_count.cpp - the LZHPACK_THREADS setting and the default number of threads.
#include "lzhpack/thread_count.h"

#include <algorithm>
#include <string_view>

#include "platform/host_facts.h"

namespace lzhpack {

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
  return std::clamp(platform::usable_processors(), 1u, DEFAULT_MAX_THREADS);
}

}  // namespace lzhpack

// processors_windows.cpp - the processors of the process's affinity mask.
#include <windows.h>

#include <bit>
#include <cstdint>
#include <thread>

#include "platform/processors.h"

namespace platform {

unsigned usable_processors() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask))
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
  return std::thread::hardware_concurrency();
}

}  // namespace platform

// processors_posix.cpp - the processors of the run's affinity mask (sched_getaffinity).
#include "platform/processors.h"

#include <sched.h>

#include <thread>

namespace platform {

unsigned usable_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::thread::hardware_concurrency();
}

}  // namespace platform

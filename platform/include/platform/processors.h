// processors.h - how many processors this run may use.
#pragma once

namespace platform {

// The processors this run may use: fewer than the machine has under an affinity mask
// (taskset, a container's CPU set), where more threads would only take turns. 0 when the
// system does not tell.
unsigned usable_processors();

}  // namespace platform

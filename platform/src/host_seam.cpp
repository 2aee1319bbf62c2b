// host_seam.cpp - the guard that puts the table of host calls back.
#include "platform/host_seam.h"

namespace platform::host {

SwappedCalls::SwappedCalls() : saved_(calls_in_use()) {}

SwappedCalls::~SwappedCalls() { calls_in_use() = saved_; }

}  // namespace platform::host

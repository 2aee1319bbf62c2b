// host_kind.h - what the tests ask of the host they run on, as constants that both hosts
// compile: a test skips with its reason instead of being compiled out.
#pragma once

#include "platform/host.h"

namespace platform::testing {

inline constexpr bool HOST_IS_WINDOWS = host::HOST_IS_WINDOWS;

// True when the tests run under AddressSanitizer, which cannot work under an
// address-space limit.
constexpr bool address_sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace platform::testing

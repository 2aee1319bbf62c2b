// portable.h - what compilers and processors do differently, in one place: byte order,
// unaligned loads, builtins, prefetch and inline assembly. Each has a portable form,
// which any C++20 compiler builds and which gives the same results; the other forms
// only make it faster where they are known to (doc/BENCHMARKS.md has the figures).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "assertions.h"

namespace lzh {

// Eight bytes from p, which need not be aligned, as they lie in memory.
inline std::uint64_t load8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// A loaded word with its first byte in memory as the most significant, so that words
// compare as their bytes do, unsigned and in order.
inline std::uint64_t in_string_order(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) {
    return v;
  } else {
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap64(v);
#else
    v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
    v = ((v & 0x0000FFFF0000FFFFull) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFull);
    return (v << 32) | (v >> 32);
#endif
  }
}

// How many leading bytes (in memory order) of two loaded words agree; x is their XOR,
// not 0.
inline int agreeing_bytes(std::uint64_t x) {
  LZH_ASSERT(x != 0);
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
  else return std::countl_zero(x) / 8;
}

// Asks for the cache line at p to be loaded, as a hint; nothing where there is no such hint.
inline void prefetch(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  static_cast<void>(p);
#endif
}

// b when `take_b`, else a, without a branch: for a choice that follows the text, which a
// branch would mispredict half the time (compilers turn a plain choice back into one).
// On x86-64 a conditional move says so outright; elsewhere a mask does the same.
template <class T>
T choose_without_branch(bool take_b, T a, T b) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  asm("test %[take_b], %[take_b]\n\tcmovne %[b], %[a]" : [a] "+r"(a) : [b] "r"(b), [take_b] "q"(take_b) : "cc");
  return a;
#else
  const T mask = T{0} - static_cast<T>(take_b);
  return a ^ ((a ^ b) & mask);
#endif
}

}  // namespace lzh

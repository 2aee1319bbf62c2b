// lzh_test_streams.h - byte sources and sinks for the codec's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lzh/lzh.h"
#include "memory_streams.h"

namespace lzh_test {

inline std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Refuses every write after the first `accept` blocks (and every start rewrite when told).
class RefusingSink final : public lzh::ByteSink {
 public:
  explicit RefusingSink(int accept = 0, bool refuse_rewrite = false)
      : accept_(accept), refuse_rewrite_(refuse_rewrite) {}
  bool write(const std::uint8_t* data, std::size_t n) override {
    if (accept_-- <= 0) return false;
    written.insert(written.end(), data, data + n);
    return true;
  }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return !refuse_rewrite_; }
  std::vector<std::uint8_t> written;

 private:
  int accept_;
  bool refuse_rewrite_;
};

}  // namespace lzh_test

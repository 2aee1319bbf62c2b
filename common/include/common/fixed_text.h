// fixed_text.h - a text field of fixed capacity, as the message formats define them.
//
// Every text value of the BBS formats lives in a field of a fixed length; a longer value
// is cut to the field's length without a message. Bytes are 8-bit and NUL is an ordinary
// byte: the length is kept, not a terminator.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace common {

template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t capacity = N;

  FixedText() = default;
  explicit FixedText(std::string_view text) { assign(text); }

  // Replaces the contents with the first N characters of `text`.
  void assign(std::string_view text) {
    size_ = std::min(text.size(), N);
    std::copy_n(text.data(), size_, data_.begin());
  }
  // Appends one character; false (and nothing changes) when the field is full.
  bool push_back(char c) {
    if (size_ >= N) return false;
    data_[size_++] = c;
    return true;
  }
  // Appends `text`, cut where the field is full.
  void append(std::string_view text) {
    std::size_t n = std::min(text.size(), N - size_);
    std::copy_n(text.data(), n, data_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += n;
  }
  void clear() { size_ = 0; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char back() const { return data_[size_ - 1]; }
  std::string_view view() const { return {data_.data(), size_}; }
  operator std::string_view() const { return view(); }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }

 private:
  std::array<char, N> data_{};
  std::size_t size_ = 0;
};

}  // namespace common

// paths.h - a path as the BBS writes it, and a path as the host names it: two types that
// never pass for one another.
//
// A DOS path is looked up on disk (backslashes as separators, any letter case) before it
// names anything; a host path is the answer, and is used as it stands. A host name may
// hold a backslash on POSIX (a link's target, a directory's name): looking it up again
// as a DOS path would split it there, so no call takes the one for the other.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace platform {

class DosPath {
 public:
  explicit DosPath(std::string_view text) : text_(text) {}
  const std::string& text() const { return text_; }

  // The directory part as written, up to and including the last backslash or slash (""
  // for a bare name).
  std::string_view directory() const;

 private:
  std::string text_;
};

class HostPath {
 public:
  // The host's directory separator; "/" separates directories on Windows too.
#ifdef _WIN32
  static constexpr char SEPARATOR = '\\';
#else
  static constexpr char SEPARATOR = '/';
#endif
  static bool is_separator(char c) { return c == SEPARATOR || c == '/'; }

  explicit HostPath(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  // The directory part, up to and including the last separator ("" for a bare name).
  std::string_view directory() const;
  // The last component.
  std::string_view name() const;
  // True for a path looked up from the current directory: no separator right after the
  // drive, where the host has drives.
  bool is_relative() const;
  // A name beside this one: the last component with `suffix` added.
  HostPath with_suffix(std::string_view suffix) const {
    return HostPath(text_ + std::string(suffix));
  }

  bool operator==(const HostPath&) const = default;

 private:
  std::string text_;
};

}  // namespace platform

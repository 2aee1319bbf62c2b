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

 private:
  std::string text_;
};

class HostPath {
 public:
  explicit HostPath(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }

  // The directory part, up to and including the last separator ("" for a bare name).
  std::string_view directory() const;
  // The last component.
  std::string_view name() const;
  // A name beside this one: the last component with `suffix` added.
  HostPath with_suffix(std::string_view suffix) const {
    return HostPath(text_ + std::string(suffix));
  }

  bool operator==(const HostPath&) const = default;

 private:
  std::string text_;
};

}  // namespace platform

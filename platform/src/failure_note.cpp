// failure_note.cpp - the one reason a failed run gives under -v.
#include "platform/failure_note.h"

#include <cstring>

namespace platform {

namespace {

std::string& reason() {
  static std::string noted;
  return noted;
}

}  // namespace

void note_failure(std::string_view what, int error) {
  if (!reason().empty()) return;
  reason() = std::string(what);
  if (error != 0) reason() += std::string(": ") + std::strerror(error);
}

const std::string& failure_reason() { return reason(); }

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

}  // namespace platform

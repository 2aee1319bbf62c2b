// session.cpp - obtaining and releasing the storage of a coding session.
#include "session.h"

#include <new>

namespace lzh {

void SessionDeleter::operator()(Session* session) const noexcept {
  std::default_delete<Session>()(session);
}

SessionPtr new_session() noexcept {
  try {
    auto session = std::make_unique<Session>();
    session->dictionary = tree_alloc();
    if (!session->dictionary) return nullptr;
    return SessionPtr(session.release());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace lzh

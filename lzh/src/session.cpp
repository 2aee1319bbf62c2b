// session.cpp - obtaining and releasing the storage of a coding session.
#include "session.h"

#include <new>

namespace lzh {

void SessionDeleter::operator()(Session* session) const noexcept {
  std::default_delete<Session>()(session);
}

bool Session::reserve(std::size_t finder_count, std::size_t block_count) noexcept {
  try {
    while (finders.size() < finder_count) {
      std::unique_ptr<MatchFinder> finder = MatchFinder::make();
      if (!finder) return false;
      finders.push_back(std::move(finder));
    }
    // Not zeroed: every byte and match is written before it is read, and pages that are
    // never touched (a session that only decodes) cost nothing.
    while (blocks.size() < block_count) blocks.push_back(std::make_unique_for_overwrite<FoundBlock>());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

SessionPtr new_session(unsigned threads) noexcept {
  try {
    auto session = std::make_unique<Session>();
    if (!session->reserve(1, 1)) return nullptr;
    if (threads > 1) session->reserve(threads, PIPELINE_BLOCKS);  // the rest comes later if need be
    return SessionPtr(session.release());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SessionPtr new_session() noexcept { return new_session(1); }

}  // namespace lzh

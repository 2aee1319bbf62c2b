// match_pipeline.cpp - the block ring between the text, the finder threads and the coder.
//
// The caller's thread does all the reading and all the coding; the finder threads only
// read blocks and write matches. Hand-offs go through one mutex, once per block per
// thread: the caller publishes a filled block, each finder marks it done, and the caller
// refills a block only when every finder is done with it and it has been coded. A
// finder writes its matches to its own part of the block's match array, whose start the
// caller works out from the block's bytes before it publishes the block, so no two
// threads ever write next to each other.
#include "match_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

namespace lzh {

namespace {
// The part of an insert's work that does not grow with its tree (the delete, the match's
// bookkeeping), in steps of the walk down the tree. On text the walks run from about 4
// steps in a rare byte's tree to 10 in the space's: counting inserts alone gave the
// space's finder the most work.
constexpr double INSERT_FIXED_STEPS = 2;
}  // namespace

bool start_thread(std::vector<std::thread>& threads, std::function<void()> work) noexcept {
  try {
    threads.emplace_back(std::move(work));
    return true;
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

MatchPipeline::MatchPipeline(Session& session, BufferedSource& input, unsigned threads,
                             ThreadStarter starter)
    : session_(session), input_(input) {
  TreeShare every_tree;
  every_tree.fill(true);
  session_.finders[0]->set_share(every_tree);  // unless shared out below
  threads = std::min(threads, MAX_FINDER_THREADS);
  if (threads <= 1) return;
  // Storage first, then the threads: each finder thread needs a finder of its own.
  session_.reserve(threads, PIPELINE_BLOCKS);
  if (session_.blocks.size() < PIPELINE_BLOCKS) return;
  threads = std::min(threads, static_cast<unsigned>(session_.finders.size()));
  try {
    threads_.reserve(threads);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (unsigned w = 0; w < threads; ++w)
    if (!starter(threads_, [this, w] { work(w); })) break;
  if (threads_.empty()) return;

  // The first blocks, whose bytes decide the shares; then the finders may start.
  std::size_t filled = 0;
  while (filled < PIPELINE_BLOCKS && !text_ended_) {
    fill(*session_.blocks[filled], filled == 0 ? nullptr : session_.blocks[filled - 1].get());
    ++filled;
  }
  share_trees(filled);
  for (std::size_t b = 0; b < filled; ++b) count_matches(*session_.blocks[b]);
  {
    std::lock_guard lock(mutex_);
    published_ = filled;
  }
  work_ready_.notify_all();
}

MatchPipeline::~MatchPipeline() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void MatchPipeline::fill(FoundBlock& block, const FoundBlock* previous) {
  TextBlock& text = block.text;
  text.start = next_start_;
  std::size_t have = 0;
  if (previous != nullptr) {
    // The bytes after the previous block's positions (59, fewer at the end of the text)
    // begin this one.
    have = previous->text.size - BLOCK_POSITIONS;
    std::memmove(text.bytes.data(), previous->text.bytes.data() + BLOCK_POSITIONS, have);
  }
  have += input_.read(text.bytes.data() + have, TextBlock::CAPACITY - have);
  text.size = have;
  text_ended_ = text.last();
  next_start_ += BLOCK_POSITIONS;
}

void MatchPipeline::share_trees(std::size_t filled) {
  // A first byte's work is its inserts, each a fixed part and a walk down the tree of the
  // window's strings that begin with it: the more of them, the deeper the walk. The
  // heaviest trees go first, each to the finder with the least work so far.
  std::array<std::uint64_t, 256> count{};
  std::uint64_t positions = 0;
  for (std::size_t b = 0; b < filled; ++b) {
    const TextBlock& text = session_.blocks[b]->text;
    for (std::size_t i = 0; i < text.positions(); ++i) ++count[text.bytes[i]];
    positions += text.positions();
  }
  std::array<double, 256> work{};
  for (unsigned c = 0; c < 256; ++c) {
    const double in_window = static_cast<double>(WINDOW_SIZE) * static_cast<double>(count[c]) /
                             static_cast<double>(positions == 0 ? 1 : positions);
    // + 1: bytes not seen yet are spread as well.
    work[c] = static_cast<double>(count[c]) * (INSERT_FIXED_STEPS + std::log2(1.0 + in_window)) + 1.0;
  }
  std::array<std::uint8_t, 256> order;
  for (unsigned c = 0; c < 256; ++c) order[c] = static_cast<std::uint8_t>(c);
  std::stable_sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) { return work[a] > work[b]; });
  const unsigned finders = thread_count();
  std::array<double, MAX_FINDER_THREADS> load{};
  for (std::uint8_t c : order) {
    unsigned lightest = 0;
    for (unsigned w = 1; w < finders; ++w)
      if (load[w] < load[lightest]) lightest = w;
    keeper_[c] = static_cast<std::uint8_t>(lightest);
    load[lightest] += work[c];
  }
  if (finders <= 8)
    for (unsigned c = 0; c < 256; ++c) keeper_lane_[c] = std::uint64_t{1} << (8 * keeper_[c]);
  for (unsigned w = 0; w < finders; ++w) {
    TreeShare share{};
    for (unsigned c = 0; c < 256; ++c) share[c] = keeper_[c] == w;
    session_.finders[w]->set_share(share);
  }
}

void MatchPipeline::count_matches(FoundBlock& block) const {
  // Four counts side by side, so that neighbouring positions of the same finder do not
  // wait for each other's increment.
  std::array<std::array<std::uint32_t, MAX_FINDER_THREADS>, 4> count{};
  const TextBlock& text = block.text;
  const std::size_t positions = text.positions();
  std::size_t i = 0;
  for (; i + 4 <= positions; i += 4)
    for (std::size_t k = 0; k < 4; ++k) ++count[k][keeper_[text.bytes[i + k]]];
  for (; i < positions; ++i) ++count[0][keeper_[text.bytes[i]]];
  std::uint32_t first = 0;
  for (unsigned w = 0; w < thread_count(); ++w) {
    block.first_match[w] = first;
    first += count[0][w] + count[1][w] + count[2][w] + count[3][w];
  }
}

void MatchPipeline::work(unsigned finder) {
  MatchFinder& mine = *session_.finders[finder];
  for (std::uint64_t b = 0;; ++b) {
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [&] { return stop_ || published_ > b; });
      if (stop_) return;
    }
    FoundBlock& block = *session_.blocks[b % PIPELINE_BLOCKS];
    mine.run(block.text, block.matches.data() + block.first_match[finder]);
    const bool last = block.text.last();  // read before the block may be refilled
    {
      std::lock_guard lock(mutex_);
      done_[finder] = b + 1;
    }
    work_done_.notify_one();
    if (last) return;
  }
}

const FoundBlock* MatchPipeline::next_on_this_thread() {
  FoundBlock& block = *session_.blocks[0];
  if (text_ended_) return nullptr;
  fill(block, handed_out_ == 0 ? nullptr : &block);
  session_.finders[0]->run(block.text, block.matches.data());
  block.first_match[0] = 0;
  ++handed_out_;
  return &block;
}

const FoundBlock* MatchPipeline::next() {
  if (threads_.empty()) return next_on_this_thread();
  if (handed_out_ > 0 && !text_ended_) {
    // The block handed out last has been coded, and every finder is through with it.
    const std::uint64_t b = handed_out_ - 1;
    FoundBlock& block = *session_.blocks[b % PIPELINE_BLOCKS];
    fill(block, session_.blocks[(b + PIPELINE_BLOCKS - 1) % PIPELINE_BLOCKS].get());
    count_matches(block);
    {
      std::lock_guard lock(mutex_);
      ++published_;
    }
    work_ready_.notify_all();
  }
  const std::uint64_t b = handed_out_;
  std::unique_lock lock(mutex_);
  if (b >= published_) return nullptr;
  const unsigned finders = thread_count();
  work_done_.wait(lock, [&] {
    for (unsigned w = 0; w < finders; ++w)
      if (done_[w] <= b) return false;
    return true;
  });
  ++handed_out_;
  return session_.blocks[b % PIPELINE_BLOCKS].get();
}

}  // namespace lzh

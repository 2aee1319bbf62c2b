// match_pipeline.h - blocks of text in, the same blocks with every position's match out.
//
// On one thread the finder keeps all 256 trees and runs on the caller's thread, a block
// at a time, just before the coder takes the block. On several, each finder thread keeps
// a share of the trees (shares balanced by each first byte's estimated work at the start
// of the text) and follows the whole text; the caller's thread reads the text into a
// ring of PIPELINE_BLOCKS blocks and codes the oldest block once every finder is through
// with it, then fills it with the next stretch of text. Memory stays the same at any
// length of text.
//
// The matches are the same, bit for bit, for every number of threads: each tree sees the
// same inserts and deletes in the same order, whichever thread keeps it. A thread that
// cannot be started leaves the work to fewer; with none, the work stays on the caller's
// thread.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "byte_buffers.h"
#include "session.h"

namespace lzh {

// Starts a thread that runs `work`; false when the system refuses one. Tests hand in
// one that refuses after a number of threads.
using ThreadStarter = bool (*)(std::vector<std::thread>& threads, std::function<void()> work);
bool start_thread(std::vector<std::thread>& threads, std::function<void()> work) noexcept;

class MatchPipeline {
 public:
  // Reads the text from `input` (a block or a few ahead of the coder), with its matches
  // found on `threads` threads besides the caller's (1: on the caller's thread alone).
  MatchPipeline(Session& session, BufferedSource& input, unsigned threads,
                ThreadStarter starter = start_thread);
  ~MatchPipeline();
  MatchPipeline(const MatchPipeline&) = delete;
  MatchPipeline& operator=(const MatchPipeline&) = delete;

  // The next block, with the match of each of its positions; null after the last. The
  // block handed out before is given back with this call.
  const FoundBlock* next();
  // The finder that keeps each first byte's tree, which is where the match of a position
  // with that byte is found.
  const std::array<std::uint8_t, 256>& keeper() const { return keeper_; }
  // With 8 finders or fewer: for each first byte, a 1 in its keeper's byte of a word
  // (finder f's is bits 8f to 8f + 7), so that a run of positions is counted per finder
  // by adding words. Zero with more finders.
  const std::array<std::uint64_t, 256>& keeper_lane() const { return keeper_lane_; }
  // Finder threads at work (0 when everything runs on the caller's thread).
  unsigned thread_count() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void fill(FoundBlock& block, const FoundBlock* previous);
  void share_trees(std::size_t filled);
  void count_matches(FoundBlock& block) const;
  void work(unsigned finder);
  const FoundBlock* next_on_this_thread();

  Session& session_;
  BufferedSource& input_;
  std::array<std::uint8_t, 256> keeper_{};
  std::array<std::uint64_t, 256> keeper_lane_{};
  std::uint64_t next_start_ = 0;  // text offset of the next block to fill
  bool text_ended_ = false;       // the last block has been filled
  std::uint64_t handed_out_ = 0;  // blocks given to the coder so far

  // Shared with the finder threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable work_ready_, work_done_;
  std::uint64_t published_ = 0;  // blocks filled and handed to the finders
  std::array<std::uint64_t, MAX_FINDER_THREADS> done_{};  // blocks each finder is through with
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace lzh

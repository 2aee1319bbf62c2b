// lzh_match_finder_test.cpp - the matches found ahead of the coder, on one thread and on
// several, against the dictionary driven one position at a time in the encoder's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "byte_buffers.h"
#include "dictionary.h"
#include "match_pipeline.h"
#include "memory_streams.h"
#include "session.h"

namespace {

using lzh::BLOCK_POSITIONS;
using lzh::LOOKAHEAD_SIZE;
using lzh::Match;
using lzh::START_POS;
using lzh::WINDOW_MASK;
using Bytes = std::vector<std::uint8_t>;

// The match of every text position, from one dictionary in the encoder's order: the
// start state, the look-ahead, the 60 positions before it, then one slide per position
// (delete the oldest, store the byte 59 ahead while there is one, insert).
std::vector<Match> sequential_matches(const Bytes& text) {
  std::vector<Match> found;
  if (text.empty()) return found;
  auto dict = lzh::tree_alloc();
  dict->start();
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < std::min<std::size_t>(n, LOOKAHEAD_SIZE); ++i)
    dict->store(START_POS + static_cast<int>(i), text[i]);
  for (int r = START_POS - 1; r >= START_POS - LOOKAHEAD_SIZE; --r) dict->tree_insert(r);
  found.push_back(dict->tree_insert(START_POS));
  int free_pos = 0, look_pos = START_POS;
  for (std::size_t t = 1; t < n; ++t) {
    dict->tree_delete(free_pos);
    if (t + LOOKAHEAD_SIZE - 1 < n) dict->store(free_pos, text[t + LOOKAHEAD_SIZE - 1]);
    free_pos = (free_pos + 1) & WINDOW_MASK;
    look_pos = (look_pos + 1) & WINDOW_MASK;
    found.push_back(dict->tree_insert(look_pos));
  }
  return found;
}

// Refuses every thread after the first `allowed`.
unsigned allowed_threads = 0;
bool limited_starter(std::vector<std::thread>& threads, std::function<void()> work) {
  if (threads.size() >= allowed_threads) return false;
  return lzh::start_thread(threads, std::move(work));
}

// The match of every text position, as the pipeline hands them to the coder.
std::vector<Match> collect(lzh::MatchPipeline& pipeline) {
  std::vector<Match> matches;
  while (const lzh::FoundBlock* block = pipeline.next()) {
    auto next = block->first_match;
    for (std::size_t i = 0; i < block->text.positions(); ++i)
      matches.push_back(block->matches[next[pipeline.keeper()[block->text.bytes[i]]]++]);
  }
  return matches;
}

struct PipelineRun {
  std::vector<Match> matches;
  unsigned threads_at_work = 0;
};

PipelineRun pipeline_matches(const Bytes& text, unsigned threads, lzh::ThreadStarter starter = lzh::start_thread) {
  auto session = lzh::new_session();
  lzh::SpanSource source(text);
  lzh::BufferedSource input(source, session->in_buffer, text.size());
  lzh::MatchPipeline pipeline(*session, input, threads, starter);
  return {collect(pipeline), pipeline.thread_count()};
}

void expect_same(const std::vector<Match>& expected, const std::vector<Match>& got, const std::string& what) {
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t t = 0; t < expected.size(); ++t) {
    ASSERT_EQ(got[t].length, expected[t].length) << what << " at " << t;
    ASSERT_EQ(got[t].position, expected[t].position) << what << " at " << t;
  }
}

Bytes read_golden(const std::string& name) {
  std::ifstream in(std::string(LZH_GOLDEN_DIR) + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Text {
  std::string name;
  Bytes bytes;
};

std::vector<Text> texts() {
  std::mt19937 rng(5);
  auto random = [&](std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
  };
  std::vector<Text> all = {{"one byte", {'x'}},
                           {"59 spaces", Bytes(59, ' ')},
                           {"63 spaces", Bytes(63, ' ')},
                           {"130 zeros", Bytes(130, 0)},
                           {"random, two blocks and a bit", random(2 * BLOCK_POSITIONS + 77)}};
  // The text ends just before, at and just after a block's end, and where the bytes after
  // a block's positions are short of 59.
  for (std::size_t size : {BLOCK_POSITIONS - 1, BLOCK_POSITIONS, BLOCK_POSITIONS + 1, BLOCK_POSITIONS + 58,
                           BLOCK_POSITIONS + 59, BLOCK_POSITIONS + 60}) {
    Bytes b;
    while (b.size() < size) b.push_back(static_cast<std::uint8_t>("ab "[rng() % 3]));
    all.push_back({"few letters, " + std::to_string(size), b});
  }
  Bytes runs;  // long runs: full-length matches, which replace nodes
  while (runs.size() < 6 * BLOCK_POSITIONS + 5)
    runs.insert(runs.end(), rng() % 200, static_cast<std::uint8_t>("xyz\0"[rng() % 4]));
  all.push_back({"runs, past the ring of blocks", runs});
  Bytes real;  // the golden texts, repeated at distances the window can and cannot reach
  const char* names[] = {"message.txt", "notes.txt", "bulletin.txt"};
  while (real.size() < 3 * BLOCK_POSITIONS) {
    const Bytes b = read_golden(names[rng() % 3]);
    real.insert(real.end(), b.begin(), b.end());
  }
  all.push_back({"real text", real});
  return all;
}

TEST(MatchFinder, EveryThreadCountFindsTheSequentialMatches) {
  for (const Text& text : texts()) {
    const std::vector<Match> expected = sequential_matches(text.bytes);
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
      const PipelineRun run = pipeline_matches(text.bytes, threads);
      expect_same(expected, run.matches, text.name + ", " + std::to_string(threads) + " threads");
    }
  }
}

TEST(MatchFinder, EmptyTextHasNoPositions) {
  for (unsigned threads : {1u, 8u}) EXPECT_TRUE(pipeline_matches({}, threads).matches.empty());
}

// A thread the system refuses leaves the work to those that started, or to the caller.
TEST(MatchFinder, RefusedThreadsLeaveTheWorkToFewer) {
  const Text text = texts().back();
  const std::vector<Match> expected = sequential_matches(text.bytes);
  for (unsigned allowed : {0u, 1u, 2u}) {
    allowed_threads = allowed;
    const PipelineRun run = pipeline_matches(text.bytes, 8, limited_starter);
    EXPECT_EQ(run.threads_at_work, allowed);
    expect_same(expected, run.matches, std::to_string(allowed) + " started");
  }
}

// A coder that stops early (a failed write) ends the pipeline with its threads.
TEST(MatchFinder, StoppingEarlyJoinsTheThreads) {
  const Text text = texts().back();
  auto session = lzh::new_session();
  lzh::SpanSource source(text.bytes);
  lzh::BufferedSource input(source, session->in_buffer, text.bytes.size());
  {
    lzh::MatchPipeline pipeline(*session, input, 4);
    ASSERT_NE(pipeline.next(), nullptr);
  }
  // The session serves the next run as if nothing had happened.
  const std::vector<Match> expected = sequential_matches(text.bytes);
  lzh::SpanSource again(text.bytes);
  lzh::BufferedSource input_again(again, session->in_buffer, text.bytes.size());
  lzh::MatchPipeline pipeline(*session, input_again, 4);
  expect_same(expected, collect(pipeline), "second run");
}

}  // namespace

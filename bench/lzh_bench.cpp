// lzh_bench.cpp - compress and expand speed of the codec in memory, on text and on
// random bytes, and of both encoders on message-sized pieces of the text; and the code
// tree's update alone over a text's symbols, the most that expanding could gain. Figures
// are bytes of uncompressed text per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "byte_buffers.h"
#include "huffman_coder.h"
#include "huffman_model.h"
#include "lzh/lzh.h"
#include "memory_streams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using lzh_bench::text;

const Bytes& random_bytes() {
  static const Bytes data = [] {
    Bytes b(4'000'000);
    std::mt19937 rng(2);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
  }();
  return data;
}

// A sink that only counts, so that the figure is the codec's alone.
class CountingSink final : public lzh::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t n) override { count += n; return true; }
  bool rewrite_start(const std::uint8_t*, std::size_t) override { return true; }
  bool restart() override {  // the small encoder may write the exact file over its own
    count = 0;
    return true;
  }
  std::size_t count = 0;
};

void compress(benchmark::State& state, const Bytes& input, lzh::Encoder encoder = lzh::Encoder::exact) {
  auto session = lzh::new_session();
  std::size_t size = 0;
  for (auto _ : state) {
    lzh::SpanSource source(input);
    CountingSink sink;
    if (lzh::encode_stream(*session, source, input.size(), sink, true, {.encoder = encoder}) != lzh::Status::ok)
      state.SkipWithError("encode");
    size = sink.count;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(input.size());
}

void expand(benchmark::State& state, const Bytes& input) {
  auto session = lzh::new_session();
  Bytes code;
  lzh::compress(input, true, code);
  for (auto _ : state) {
    lzh::SpanSource source(code);
    CountingSink sink;
    if (lzh::decode_stream(*session, source, sink, true) != lzh::Status::ok) state.SkipWithError("decode");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

// Both encoders through the in-memory API, a message at a time: 400 pieces of 10 KB of
// the text, as a BBS that links the library would compress its outgoing mail.
void compress_messages(benchmark::State& state, lzh::Encoder encoder) {
  constexpr std::size_t PIECE = 10 * 1024, PIECES = 400;
  const Bytes& all = text();
  const std::size_t pieces = std::min(PIECES, all.size() / PIECE);
  std::size_t size = 0;
  for (auto _ : state) {
    size = 0;
    for (std::size_t i = 0; i < pieces; ++i) {
      Bytes out;
      const std::span<const std::uint8_t> piece(all.data() + i * PIECE, PIECE);
      if (lzh::compress(piece, true, out, {.encoder = encoder}) != lzh::Status::ok) state.SkipWithError("encode");
      size += out.size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pieces * PIECE));
  state.counters["ratio"] = static_cast<double>(size) / static_cast<double>(pieces * PIECE);
}

// What expanding cannot go below: the adaptive tree's update, one huff_update per
// symbol, over the symbols of the compressed text (found once, before the timing).
void model_update(benchmark::State& state, const Bytes& input) {
  Bytes code;
  lzh::compress(input, false, code);
  std::vector<int> symbols;
  {
    lzh::SpanSource source(code);
    Bytes buffer(4096);
    lzh::BufferedSource in(source, buffer);
    for (int i = 0; i < 4; ++i) in.get();  // the length field
    lzh::HuffmanModel model;
    model.huff_start();
    lzh::DecodeTable table;
    lzh::HuffmanDecoder decoder(model, table, 0, in, false);
    for (std::size_t done = 0; done < input.size();) {
      const int symbol = decoder.decode_char();
      symbols.push_back(symbol);
      if (symbol < 256) {
        ++done;
      } else {
        decoder.decode_position();
        done += static_cast<std::size_t>(lzh::symbol_length(symbol));
      }
    }
  }
  lzh::HuffmanModel model;
  for (auto _ : state) {
    model.huff_start();
    for (const int symbol : symbols) model.huff_update(symbol);
    benchmark::DoNotOptimize(model.huff_freq.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_compress_text(benchmark::State& s) { compress(s, text()); }
void BM_compress_text_small(benchmark::State& s) { compress(s, text(), lzh::Encoder::small); }
void BM_compress_messages(benchmark::State& s) { compress_messages(s, lzh::Encoder::exact); }
void BM_compress_messages_small(benchmark::State& s) { compress_messages(s, lzh::Encoder::small); }
void BM_expand_text(benchmark::State& s) { expand(s, text()); }
void BM_model_update_text(benchmark::State& s) { model_update(s, text()); }
void BM_compress_random(benchmark::State& s) { compress(s, random_bytes()); }
void BM_expand_random(benchmark::State& s) { expand(s, random_bytes()); }

BENCHMARK(BM_compress_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compress_text_small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compress_messages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compress_messages_small)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expand_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_model_update_text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_compress_random)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expand_random)->Unit(benchmark::kMillisecond);

}  // namespace

// zlib_compare_bench.cpp - the codec through its C interface beside zlib's compress2 and
// uncompress, in process, on the same pieces of text: a message-sized 5 KB and a 5 MB
// one. Figures: calls per second (items_per_second), MB of text per second
// (bytes_per_second), and the compressed size in percent of the text (ratio_pct).
// zlib runs at its default level (6) and at 9, its smallest.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/bench_text.h"
#include "lzh/lzh_c.h"

namespace {

using lzh_bench::Bytes;

// The first `size` bytes of the text (repeated if it is shorter).
Bytes piece(std::size_t size) {
  const Bytes& all = lzh_bench::text();
  // Each round appends the whole text or just the bytes still missing: a 3 MB text asked for 5 MB
  // gives its 3 MB, then its first 2 MB again.
  Bytes out;
  while (out.size() < size) out.insert(out.end(), all.begin(), all.begin() + std::min(all.size(), size - out.size()));
  return out;
}

// Called after the timing loop, when the iteration count is final. Both directions count
// uncompressed bytes, so compress and expand speeds can be compared; 5000 bytes packed to 2000
// give a ratio of 40.
void count(benchmark::State& state, std::size_t text_size, std::size_t packed_size) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text_size));
  state.counters["ratio_pct"] = 100.0 * static_cast<double>(packed_size) / static_cast<double>(text_size);
}

// Prepares the input of the expand benchmark outside its timing. The buffer starts at the
// library's bound for these flags and is then cut to the length written; a failure ends the
// program, as there is no benchmark state here to report it to.
Bytes lzh_packed(const Bytes& text, unsigned flags) {
  Bytes out(lzh_compress_bound(text.size(), flags));
  std::size_t size = 0;
  if (lzh_compress(text.data(), text.size(), out.data(), out.size(), &size, flags) != LZH_OK) std::abort();
  out.resize(size);
  return out;
}

Bytes zlib_packed(const Bytes& text, int level) {
  // compress2 reads this as the room in the buffer and overwrites it with the compressed length.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, text.data(), static_cast<uLong>(text.size()), level) != Z_OK) std::abort();
  out.resize(size);
  return out;
}

void lzh_compress_bench(benchmark::State& state, unsigned flags) {
  const Bytes text = piece(static_cast<std::size_t>(state.range(0)));
  // Allocated once before the loop, so that the figure leaves out the cost of the buffer.
  Bytes out(lzh_compress_bound(text.size(), flags));
  std::size_t size = 0;
  for (auto _ : state) {
    if (lzh_compress(text.data(), text.size(), out.data(), out.size(), &size, flags) != LZH_OK)
      state.SkipWithError("lzh_compress");
    benchmark::DoNotOptimize(out.data());
  }
  count(state, text.size(), size);
}

void lzh_expand_bench(benchmark::State& state) {
  const Bytes text = piece(static_cast<std::size_t>(state.range(0)));
  // Packed and expanded with the same LZH_CRC flag, since the flag decides whether the data
  // carries a CRC word.
  const Bytes packed = lzh_packed(text, LZH_CRC);
  Bytes out(text.size());
  std::size_t size = 0;
  for (auto _ : state) {
    if (lzh_expand(packed.data(), packed.size(), out.data(), out.size(), &size, nullptr, LZH_CRC) != LZH_OK)
      state.SkipWithError("lzh_expand");
    benchmark::DoNotOptimize(out.data());
  }
  // The ratio needs the packed length; `size` holds the expanded length here and would give 100.
  count(state, text.size(), packed.size());
}

void zlib_compress_bench(benchmark::State& state, int level) {
  const Bytes text = piece(static_cast<std::size_t>(state.range(0)));
  Bytes out(compressBound(static_cast<uLong>(text.size())));
  uLongf size = 0;
  for (auto _ : state) {
    // Set again before each call: compress2 left the compressed length here, and the next call
    // would take that for the room in the buffer.
    size = static_cast<uLongf>(out.size());
    if (compress2(out.data(), &size, text.data(), static_cast<uLong>(text.size()), level) != Z_OK)
      state.SkipWithError("compress2");
    benchmark::DoNotOptimize(out.data());
  }
  count(state, text.size(), size);
}

void zlib_uncompress_bench(benchmark::State& state) {
  const Bytes text = piece(static_cast<std::size_t>(state.range(0)));
  // Only data packed at the default level is expanded; level 9 is measured for compression alone.
  const Bytes packed = zlib_packed(text, Z_DEFAULT_COMPRESSION);
  Bytes out(text.size());
  for (auto _ : state) {
    // Room on entry, expanded length on return, so it starts afresh in each iteration.
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
      state.SkipWithError("uncompress");
    benchmark::DoNotOptimize(out.data());
  }
  count(state, text.size(), packed.size());
}

void BM_lzh_compress(benchmark::State& s) { lzh_compress_bench(s, LZH_CRC); }
// LZH_CRC stays set, so this run differs from BM_lzh_compress by the LZH_SMALL flag alone.
void BM_lzh_compress_small(benchmark::State& s) { lzh_compress_bench(s, LZH_CRC | LZH_SMALL); }
void BM_lzh_expand(benchmark::State& s) { lzh_expand_bench(s); }
// Z_DEFAULT_COMPRESSION is -1, which zlib itself turns into level 6.
void BM_zlib_compress2_level6(benchmark::State& s) { zlib_compress_bench(s, Z_DEFAULT_COMPRESSION); }
void BM_zlib_compress2_level9(benchmark::State& s) { zlib_compress_bench(s, 9); }
void BM_zlib_uncompress(benchmark::State& s) { zlib_uncompress_bench(s); }

// The benchmarks receive these sizes as state.range(0); each Arg below registers a separate run,
// two per function.
constexpr std::int64_t SMALL_TEXT = 5'000;
constexpr std::int64_t LARGE_TEXT = 5'000'000;
BENCHMARK(BM_lzh_compress)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_lzh_compress_small)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_lzh_expand)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zlib_compress2_level6)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zlib_compress2_level9)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_zlib_uncompress)->Arg(SMALL_TEXT)->Arg(LARGE_TEXT)->Unit(benchmark::kMicrosecond);

}  // namespace

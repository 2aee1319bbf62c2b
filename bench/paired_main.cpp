// paired_main.cpp - times two builds of the codec in one process, call by call, taking
// turns at which goes first, so that the machine's drift (its speed moves by tens of
// percent over seconds when other jobs run) falls on both alike. Prints each build's
// median and the median of the per-pair ratios B / A, with how often B was faster.
//
//   paired_main compress|expand FILE PAIRS THREADS [crc]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace paired_a {
double compress_ms(const std::vector<std::uint8_t>&, bool, unsigned, std::vector<std::uint8_t>&);
double expand_ms(const std::vector<std::uint8_t>&, bool, unsigned, std::vector<std::uint8_t>&);
}  // namespace paired_a
namespace paired_b {
double compress_ms(const std::vector<std::uint8_t>&, bool, unsigned, std::vector<std::uint8_t>&);
double expand_ms(const std::vector<std::uint8_t>&, bool, unsigned, std::vector<std::uint8_t>&);
}  // namespace paired_b

namespace {

using Bytes = std::vector<std::uint8_t>;
using Timed = double (*)(const Bytes&, bool, unsigned, Bytes&);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s compress|expand FILE PAIRS THREADS [crc]\n", argv[0]);
    return 2;
  }
  const bool expanding = std::strcmp(argv[1], "expand") == 0;
  std::ifstream in(argv[2], std::ios::binary);
  const Bytes text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int pairs = std::atoi(argv[3]);
  const auto threads = static_cast<unsigned>(std::atoi(argv[4]));  // the encoder's
  const bool crc_mode = argc > 5 && std::strcmp(argv[5], "crc") == 0;

  Bytes input = text, out_a, out_b;
  if (expanding && paired_a::compress_ms(text, crc_mode, 1, input) < 0) return 1;
  const Timed a = expanding ? paired_a::expand_ms : paired_a::compress_ms;
  const Timed b = expanding ? paired_b::expand_ms : paired_b::compress_ms;

  std::vector<double> times_a, times_b, ratios;
  int b_faster = 0;
  for (int i = 0; i < pairs; ++i) {
    double ta, tb;
    if (i % 2 == 0) {
      ta = a(input, crc_mode, threads, out_a);
      tb = b(input, crc_mode, threads, out_b);
    } else {
      tb = b(input, crc_mode, threads, out_b);
      ta = a(input, crc_mode, threads, out_a);
    }
    if (ta < 0 || tb < 0 || out_a != out_b) {
      std::fprintf(stderr, "the two builds failed or disagree\n");
      return 1;
    }
    times_a.push_back(ta);
    times_b.push_back(tb);
    ratios.push_back(tb / ta);
    b_faster += tb < ta;
  }
  std::printf("%s %zu bytes, %d pairs: A %.1f ms, B %.1f ms (medians), B/A %.3f (median of pairs; "
              "lowest %.3f, highest %.3f), B faster in %d\n",
              argv[1], text.size(), pairs, median(times_a), median(times_b), median(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
              b_faster);
  return 0;
}

// support_probe.cpp - a child program for the test_support tests: reports what it was given.
//
// Writes every argument after the first, each followed by a NUL, then the number of bytes
// it could read from standard input, to "probe.out" in its working directory; prints one
// line on standard output and one on standard error; exits with the status its first
// argument names.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::FILE* out = std::fopen("probe.out", "wb");
  if (out == nullptr) return 101;
  for (int i = 2; i < argc; ++i) {
    std::fputs(argv[i], out);
    std::fputc('\0', out);
  }
  long stdin_bytes = 0;
  while (std::getchar() != EOF) ++stdin_bytes;
  std::fprintf(out, "stdin=%ld", stdin_bytes);
  if (std::fclose(out) != 0) return 102;
  std::fputs("to stdout\n", stdout);
  std::fputs("to stderr\n", stderr);
  return std::atoi(argv[1]);
}

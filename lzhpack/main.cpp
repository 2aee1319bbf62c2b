// main.cpp - the lzhpack program: hands its arguments to the command line and exits.
#include <string_view>
#include <vector>

#include "lzhpack/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return lzhpack::run(args);
}

// main.cpp - the lzhpack program: hands its arguments to the command line and exits.
#include <string_view>
#include <vector>

#include "lzhpack/cli.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  return platform::run_program(lzhpack::EXIT_FAILED, [&] {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return lzhpack::run(args);
  });
}

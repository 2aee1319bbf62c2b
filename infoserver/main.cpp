// main.cpp - the tamberix program: the command line handed to the info server.
#include <string_view>
#include <vector>

#include "infoserver/request.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  return platform::run_program(infoserver::EXIT_FAILED, [&] {
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return infoserver::run_tamberix(args);
  });
}

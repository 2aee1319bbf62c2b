// main.cpp - the pathline program: rewrites the message file named by its first argument.
#include "pathline/pathline.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  return platform::run_program(pathline::EXIT_FAILED,
                               [&] { return pathline::run_pathline(argc > 1 ? argv[1] : ""); });
}

// main.cpp - the pathline program: rewrites the message file named by its first argument.
#include "pathline/pathline.h"

int main(int argc, char** argv) {
  return pathline::run_pathline(argc > 1 ? argv[1] : "");
}

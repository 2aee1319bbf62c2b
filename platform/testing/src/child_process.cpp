// child_process.cpp - what the child processes of tests do the same on every host.
#include "platform/testing/child_process.h"

namespace platform::testing {

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& work_dir, const std::vector<Limit>& limits) {
  ChildProcess child(program, args, work_dir, limits);
  return child.wait();
}

}  // namespace platform::testing
